#include "app/CommandLine.h"

#include <string_view>

const char* const kUsage = "usage: velta [--windowed | --fullscreen] [--help] [--version]";

const char* const kHelpText =
    "usage: velta [--windowed | --fullscreen] [--help] [--version]\n"
    "Plays the velta show: 46 seconds of real-time OpenGL graphics with the music\n"
    "of tundrawaves.mp3 from the working directory (silent without it).\n"
    "Without options it first asks whether to run full screen. Escape ends the show.\n"
    "\n"
    "  --windowed     open the 640 x 480 window without asking\n"
    "  --fullscreen   fill the screen without asking\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n";

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool screenGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--windowed" || arg == "--fullscreen") {
            ScreenChoice choice = arg == "--windowed" ? ScreenChoice::Windowed : ScreenChoice::FullScreen;
            if (screenGiven && choice != result.run.screen) {
                result.error = "--windowed and --fullscreen exclude each other";
                return result;
            }
            result.run.screen = choice;
            screenGiven = true;
        } else if (arg == "-h" || arg == "--help") {
            result.help = true;
        } else if (arg == "--version") {
            result.version = true;
        } else {
            result.error = "unknown option '" + std::string(arg) + "'";
            return result;
        }
    }
    return result;
}
