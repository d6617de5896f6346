#include "app/CommandLine.h"

#include <cctype>
#include <string_view>

const char* const kUsage =
    "usage: velta [--windowed | --fullscreen | --capture PATH [--fps RATE] [--from MS] [--to MS]] [--help] "
    "[--version]";

const char* const kHelpText =
    "usage: velta [--windowed | --fullscreen] [--help] [--version]\n"
    "       velta --capture PATH [--fps RATE] [--from MS] [--to MS]\n"
    "Plays the velta show: 46 seconds of real-time OpenGL graphics with the music\n"
    "of tundrawaves.mp3 from the working directory (silent without it).\n"
    "Without options it first asks whether to run full screen. Escape ends the show.\n"
    "\n"
    "  --windowed     open the 640 x 480 window without asking\n"
    "  --fullscreen   fill the screen without asking\n"
    "  --capture PATH render the show off-screen, no display needed, at a fixed\n"
    "                 frame rate: frame k is drawn at floor(k * 1000 / RATE) ms.\n"
    "                 A PATH with a frame number (frames/%05d.png) writes one PNG\n"
    "                 file per frame, numbered by k; any other PATH (show.mp4,\n"
    "                 show.mkv) is a video written by ffmpeg (H.264, with the\n"
    "                 music as it would play when tundrawaves.mp3 is present)\n"
    "  --fps RATE     capture frame rate: a whole number (60, the default) or a\n"
    "                 fraction such as 60000/1001; from 1 to 1000 frames a second\n"
    "  --from MS      capture only frames at MS milliseconds and later\n"
    "  --to MS        capture only frames before MS milliseconds (the show is still\n"
    "                 played from 0 for the frames in between)\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n";

namespace {

// Milliseconds: digits only, at most 9 of them.
bool parseMs(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    int32_t parsed = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        parsed = parsed * 10 + (c - '0');
    }
    value = parsed;
    return true;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool screenGiven = false;
    bool rateGiven = false, fromGiven = false, toGiven = false;
    auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        const bool takesValue = arg == "--capture" || arg == "--fps" || arg == "--from" || arg == "--to";
        std::string_view value;
        if (takesValue) {
            if (i + 1 >= argc || !argv[i + 1]) return fail(std::string(arg) + " needs a value");
            value = argv[++i];
        }
        if (arg == "--windowed" || arg == "--fullscreen") {
            ScreenChoice choice = arg == "--windowed" ? ScreenChoice::Windowed : ScreenChoice::FullScreen;
            if (screenGiven && choice != result.run.screen)
                return fail("--windowed and --fullscreen exclude each other");
            result.run.screen = choice;
            screenGiven = true;
        } else if (arg == "--capture") {
            if (value.empty()) return fail("--capture needs a file name");
            if (result.capture) return fail("--capture given twice");
            result.capture = true;
            result.captureSettings.path = std::string(value);
        } else if (arg == "--fps") {
            if (!parseFrameRate(std::string(value), result.captureSettings.rate))
                return fail("bad frame rate '" + std::string(value) +
                            "' (a whole number or a fraction N/D, 1 to 1000 frames a second)");
            rateGiven = true;
        } else if (arg == "--from" || arg == "--to") {
            int32_t& target = arg == "--from" ? result.captureSettings.fromMs : result.captureSettings.toMs;
            if (!parseMs(value, target))
                return fail("bad time '" + std::string(value) + "' for " + std::string(arg) +
                            " (milliseconds, a whole number)");
            (arg == "--from" ? fromGiven : toGiven) = true;
        } else if (arg == "-h" || arg == "--help") {
            result.help = true;
        } else if (arg == "--version") {
            result.version = true;
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!result.capture && (rateGiven || fromGiven || toGiven)) return fail("--fps, --from and --to need --capture");
    if (result.capture && screenGiven) return fail("--capture shows no window: it excludes --windowed and --fullscreen");
    if (result.captureSettings.fromMs >= result.captureSettings.toMs) return fail("--from must be below --to");
    return result;
}
