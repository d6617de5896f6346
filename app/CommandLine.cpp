/*
 * Turns argv into a CommandLine, then fits it to the show that is to play. One option table serves
 * the parser, the help text and the check that a web export is given no foreign options. Parsing
 * stops at the first problem and reports it in the result's error text, so the order of the checks
 * decides which message the user sees: help and version first, then the export, which returns
 * early, then the single values, then the options that exclude each other. What depends on the
 * show's length waits for useShow, which is called with a show already made and with a result that
 * parsed without error.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <string_view>

#include "capture/CaptureOutput.h"
#include "app/TransportOptions.h"
#include "image/MemoryLimit.h"
#include "show/ShowValues.h"
#include "tools/cli/Arguments.h"

namespace {

// --crf and --preset: the video encoder's, so a video capture's alone
// (`output`: null without --capture).
bool parseVideoQuality(const Arguments& arguments, const CaptureOutput* output, CaptureSettings& settings,
                       std::string& error) {
    // Without either option the encoder settings keep their defaults, and a null output or one
    // that is no video is then no error. With one of them given, the kind of output is checked
    // before the values, so --crf 99 without --capture is told that it needs --capture, not that
    // 99 is out of range.
    const bool crf = arguments.has("crf"), preset = arguments.has("preset");
    if (!crf && !preset) return true;
    if (!output || !takesEncoderSettings(*output)) {
        error = "--crf and --preset set the video encoder: they need --capture with a video file (show.mp4)";
        return false;
    }
    if (crf && !parseCrf(arguments.value("crf"), settings.video.crf)) {
        error = "bad quality '" + arguments.value("crf") + "' for --crf (a whole number from 0 to 51)";
        return false;
    }
    if (preset && !isX264Preset(arguments.value("preset"))) {
        error = "unknown preset '" + arguments.value("preset") + "' for --preset (one of " + x264PresetList() + ")";
        return false;
    }
    // The name is stored only once it has passed the check above, so an unknown preset never
    // reaches the settings.
    if (preset) settings.video.preset = arguments.value("preset");
    return true;
}

// The outputs come from the table of capture kinds, as its errors do.
const std::string kCaptureHelp =
    "render the show off-screen, no display needed, at a fixed frame rate: frame k is drawn at "
    "floor(k * 1000 / RATE) ms. " + captureOutputsHelp();

// The names here must match the texts parseCommandLine asks for with has() and value(), as nothing
// else ties the two together. A null third field marks an option without a value. The --capture
// entry keeps a pointer into kCaptureHelp, so that string must stay defined above this table,
// since objects in one file are initialised in the order they stand, and must not be changed
// afterwards.
const Option kOptions[] = {
    {"show", 0, "SHOW", "play the show file SHOW (the same as giving SHOW as the argument) instead of the "
                        "built-in show; its pictures' and music's paths are taken from its folder, and while "
                        "it plays, saving it or a file it uses plays the new version from the same time"},
    {"print-show", 0, nullptr, "write the built-in show's text to standard output, a start for a show of your own "
                               "(docs/show-language.md)"},
    {"print-language", 0, nullptr, "write the show language's reference card to standard output: every statement "
                                   "with its operands, every property a layer can animate with the layers that "
                                   "have it and the value it starts with"},
    {"export-web", 0, "DIR", "write the show SHOW as a web page into the folder DIR, for any static web server: "
                             "index.html, the web runtime, the show and every file it uses (paths as the show "
                             "names them; a file outside its folder copied under outside/), the fonts its "
                             "programs draw with and their licences. DIR is made whole or not at all; an "
                             "existing DIR must be empty or an earlier export, which is replaced. Ends with one "
                             "line naming what it wrote (--quiet leaves it out); docs/web.md"},
    {"max-memory", 0, "SIZE", "refuse a show whose pictures would take more memory than SIZE bytes (K, M or G "
                              "suffix: 512M, 2G; default 1G): their pixels while they are made and their "
                              "textures, those of the playing show included while a saved show's are made"},
    {"max-work", 0, "COUNT", "refuse a show with a texture program whose run would take more than COUNT value "
                             "steps (K, M or G suffix; default 4G, under a minute), as velta-texgen --max-work does"},
    {"windowed", 0, nullptr, "open the window (640 x 480 unless --size) without asking"},
    {"fullscreen", 0, nullptr, "fill the screen without asking, the picture centred between black bars; "
                               "drawn at the screen's own resolution, smaller when frames cannot keep up with "
                               "the display's refresh (dynamic resolution: down to 640x480, scaled up, and back "
                               "up when they can; full size while paused; the status title names the size), "
                               "unless --size"},
    {"size", 0, "WxH", "the size drawn: the window's size (default 640x480); with --fullscreen the size drawn "
                       "and then scaled up to the screen, fixed (no dynamic resolution; 640x480 is the fastest "
                       "on a software renderer); with --capture the frames' size (default 640x480, both "
                       "even). The 4:3 picture is scaled to fit, black bars fill the rest"},
    {"no-vsync", 0, nullptr, "draw frames as fast as they can be drawn, neither waiting for the display's "
                             "refresh nor paced to it, with the frame rate in the title (for measuring)"},
    {"music", 0, "FILE", "the soundtrack instead of the show's own music (the built-in show's is "
                         "tundrawaves.mp3 in the working directory; the show runs silent without it, a video "
                         "capture fails on music named here that cannot be used). A FIFO or <(...) is read "
                         "whole in the background: silent until it came"},
    {"start", 0, "TIME", "play from TIME into the show (with its music), below the show's length: milliseconds "
                         "(24000) or a time as the show writes it (24s; with the show's tempo beats 48b or "
                         "bar:beat 13:1)"},
    {"paused", 0, nullptr, "start paused at --start (0 unless given), music too: Space plays, . and , step "
                           "a frame, F12 or S saves it"},
    {"loop", 0, "FROM:TO", "on reaching TO jump back to FROM, music included, again and again: FROM:TO in "
                           "milliseconds (24000:30000), or FROM..TO as the show writes times (24s..30s; with "
                           "its tempo 13:1..15:1 or 48b..56b)"},
    {"speed", 0, "F", "play at F times the normal speed, 0.25 to 4; the music follows like a tape (its "
                      "pitch too)"},
    {"capture", 0, "PATH", kCaptureHelp.c_str()},
    {"fps", 0, "RATE", "capture frame rate: a whole number (60, the default) or a fraction such as "
                       "60000/1001; from 1 to 1000 frames a second"},
    {"from", 0, "MS", "capture only frames at MS milliseconds and later"},
    {"to", 0, "MS", "capture only frames before MS milliseconds (the show is still played from 0 for the "
                    "frames in between)"},
    {"crf", 0, "N", "a video capture's quality, 0 (lossless) to 51: lower is better and larger (default 18); "
                    "for video files only, not PNG frames"},
    {"preset", 0, "NAME", "a video capture's encoding speed: x264's ultrafast (the default), superfast, "
                          "veryfast, faster, fast, medium, slow, slower, veryslow or placebo; slower makes "
                          "smaller files; for video files only"},
    {"quiet", 0, nullptr, "an export (--export-web) prints no closing line; a capture prints errors only. Without it a capture shows its progress on stderr "
                          "(in place on a terminal, else a line every ten seconds) and ends with one line "
                          "naming what it wrote: velta: wrote show.mp4: 2760 frames, 46.000 s, with audio, "
                          "in 15.2 s"},
};

// "WxH": two whole numbers from 1 to 32767 (an X window's limit).
bool parseSize(const std::string& text, int& width, int& height) {
    // The first x or X splits the text: 1920x1080 gives 1920 and 1080. In 640x480x2 the second
    // part is 480x2, which fails on its x.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto number = [](std::string_view digits, int& value) {
        // At most five digits keep the sum at 99999 or less, so it cannot overflow an int. Leading
        // zeros count too: 000640 is refused although its value is in range.
        if (digits.empty() || digits.size() > 5) return false;
        int parsed = 0;
        for (char c : digits) {
            // The cast is needed because isdigit is undefined for a negative char, which a byte
            // above 127 can be.
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            parsed = parsed * 10 + (c - '0');
        }
        // Stored before the range is checked: 40000 is left in the output although the answer is
        // false. The same goes for a good width before a bad height, so callers may use the two
        // numbers only after true.
        value = parsed;
        return parsed >= 1 && parsed <= 32767;
    };
    const std::string_view all(text);
    // When the x is the last character, the second substr starts exactly at the end, which is
    // allowed and gives an empty view; number() then refuses it.
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

}  // namespace

// A const at namespace scope is private to its file unless it was declared extern before; the
// declaration in the header is what makes this one visible to other files. The usage lines and the
// key descriptions are plain text, so a change of an option or key has to be repeated here by
// hand.
const ProgramInfo kVeltaProgram = {
    "velta",
    "[SHOW] [--windowed | --fullscreen] [--size WxH] [--no-vsync] [--music FILE] [--start TIME] [--paused] [--loop FROM:TO] [--speed F]\n"
    "[SHOW] --capture PATH [--size WxH] [--fps RATE] [--from MS] [--to MS] [--music FILE] [--crf N] [--preset NAME] [--quiet]\n"
    "SHOW --export-web DIR [--quiet]\n"
    "--print-show | --print-language",
    "Plays the velta show: 46 seconds of real-time OpenGL graphics with music, or\n"
    "the show file SHOW (docs/show-language.md), which plays anew when it is saved.\n"
    "Without options it first asks whether to run full screen. Escape ends the show.\n"
    "While it plays: Space pauses and resumes, Left and Right go back and forward a\n"
    "second (five with Shift), Home goes to the start, . and , step one 60 fps frame\n"
    "forward and back (pausing the show; the frame --capture draws there), [ and ]\n"
    "set the loop's start and end at the time shown (at the nearest beat of a show\n"
    "with a tempo; Shift for the time shown), Page Down and Page Up go to the next\n"
    "and previous event, Up and Down a bar forward and back (with a tempo), F12 or\n"
    "S saves the frame on the screen as a PNG in the working directory, named by\n"
    "its show time in milliseconds (velta-024000.png at 24 s; velta-024000-2.png\n"
    "when that is taken). A seek while paused plays a moment of the music there.\n"
    "A paused show draws only when something changes; without vsync from the\n"
    "display, frames are paced to its refresh rate (60 Hz when it reports none).",
    kOptions,
};

// On an error the result also holds whatever was parsed before it, so a caller must look at the
// error text before using any other field.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    // Works on the result by reference but returns a copy of it, so each early exit can be written
    // as one return statement.
    auto fail = [&result](std::string error) {
        result.error = std::move(error);
        return result;
    };
    Arguments arguments;
    std::string error;
    // A failure here comes before --help and --version, which are read only from arguments that
    // could be split.
    if (!parseArguments(kVeltaProgram, argc, argv, arguments, error)) return fail(error);
    result.help = arguments.help();
    result.version = arguments.version();
    // As in the tools: --help and --version answer whatever else is given.
    if (result.help || result.version) return result;
    if (arguments.operands().size() > 1) return fail("unexpected argument '" + arguments.operands()[1] + "'");
    // Refused even when both name the same file; otherwise one of the two would be dropped
    // silently.
    if (!arguments.operands().empty() && arguments.has("show"))
        return fail("the show is given twice: as '" + arguments.operands()[0] + "' and with --show");
    result.showPath = arguments.operands().empty() ? arguments.value("show") : arguments.operands()[0];
    // An empty path stands for the built-in show further on. A show given as an empty argument,
    // such as an unset shell variable in quotes, would therefore play the built-in one without a
    // word.
    if ((arguments.has("show") || !arguments.operands().empty()) && result.showPath.empty())
        return fail("the show file's name is empty");
    if (arguments.has("export-web")) {
        result.exportWeb = true;
        result.webExport.showPath = result.showPath;
        result.webExport.folder = arguments.value("export-web");
        result.webExport.quiet = arguments.has("quiet");
        if (result.showPath.empty()) return fail("--export-web needs the show file to export: velta SHOW --export-web DIR");
        // The early return below skips the parsing of the other options, so they have to be
        // refused here or they would be ignored unnoticed. Going through the whole table means
        // that a new option is refused with --export-web until it is added to this condition.
        for (const Option& option : kOptions) {
            // As a string_view the name is compared by its characters; comparing the char pointers
            // would compare addresses.
            const std::string_view name = option.name;
            if (arguments.has(option.name) && name != "export-web" && name != "quiet" && name != "show")
                return fail("--export-web takes the show and --quiet, not --" + std::string(name));
        }
        return result;
    }
    result.printShow = arguments.has("print-show");
    // The program's name and the option itself make argc 2, so anything more is an extra argument.
    // This also refuses --print-show together with --print-language, where argc is 3.
    if (result.printShow && argc > 2) return fail("--print-show takes no other option or argument");
    result.printLanguage = arguments.has("print-language");
    if (result.printLanguage && argc > 2) return fail("--print-language takes no other option or argument");
    if (arguments.has("max-memory")) {
        const std::string size = arguments.value("max-memory");
        if (!parseMemorySize(size, result.run.pictureLimits.memory))
            return fail("--max-memory takes a size such as 512M or 2G, not '" + size + "'");
    }
    if (arguments.has("max-work")) {
        const std::string count = arguments.value("max-work");
        // The count goes through the same parser as the memory size, so both options accept the
        // same spellings. Without the option the default limit stays.
        if (!parseMemorySize(count, result.run.pictureLimits.work))
            return fail("--max-work takes a count such as 500M or 64G, not '" + count + "'");
    }

    const bool windowed = arguments.has("windowed"), fullScreen = arguments.has("fullscreen");
    if (windowed && fullScreen) return fail("--windowed and --fullscreen exclude each other");
    // With neither option the screen choice keeps its default, which leaves the question to be
    // asked.
    if (windowed) result.run.screen = ScreenChoice::Windowed;
    if (fullScreen) result.run.screen = ScreenChoice::FullScreen;
    result.run.vsync = !arguments.has("no-vsync");
    if (arguments.has("music")) {
        result.run.musicPath = arguments.value("music");
        // The path and its flag go to both the run and the capture settings. useShow looks only at
        // the capture's flag before it puts the show's own music into both paths, so the two must
        // be set together.
        result.run.musicChosen = true;
        result.captureSettings.musicPath = result.run.musicPath;
        result.captureSettings.musicChosen = true;
    }

    // Only what can be judged without the show is settled here; useShow checks the same options
    // against the show later.
    if (!parseTransportOptions(arguments, result.run.transport, error)) return fail(error);

    // Must be known before the size is read, because the rule for even sizes depends on it:
    // 641x480 is fine for a window and refused for a capture.
    result.capture = arguments.has("capture");
    if (arguments.has("size")) {
        const std::string size = arguments.value("size");
        int width = 0, height = 0;
        if (!parseSize(size, width, height))
            return fail("bad size '" + size + "' for --size (WxH, e.g. 1920x1080; each from 1 to 32767)");
        // Video encoders halve the colour planes: captures take even sizes.
        if (result.capture && (width % 2 != 0 || height % 2 != 0))
            return fail("bad size '" + size + "' for --size: a capture's width and height must both be even");
        result.run.width = result.captureSettings.width = width;
        result.run.height = result.captureSettings.height = height;
        result.run.sizeChosen = true;
    }
    result.captureSettings.path = arguments.value("capture");
    if (arguments.has("fps")) {
        const std::string rate = arguments.value("fps");
        if (!parseFrameRate(rate, result.captureSettings.rate))
            return fail("bad frame rate '" + rate + "' (a whole number or a fraction N/D, 1 to 1000 frames a second)");
    }
    for (const char* name : {"from", "to"}) {
        if (!arguments.has(name)) continue;
        const std::string value = arguments.value(name);
        // The first letter picks the target, and whatever does not begin with f goes to toMs.
        // Another name in this list would need a real comparison.
        int32_t& target = name[0] == 'f' ? result.captureSettings.fromMs : result.captureSettings.toMs;
        if (!parseMs(value, target))
            return fail("bad time '" + value + "' for --" + name + " (milliseconds, a whole number from 0 to " +
                        std::to_string(kMostMs) + ")");
    }
    const bool captureOnly = arguments.has("fps") || arguments.has("from") || arguments.has("to");
    if (!result.capture && captureOnly) return fail("--fps, --from and --to need --capture");
    CaptureOutput output;
    // The output is filled in only for a capture; otherwise parseVideoQuality gets null and never
    // sees the untouched object.
    if (result.capture && !classifyCaptureOutput(result.captureSettings.path, output, error)) return fail(error);
    if (!parseVideoQuality(arguments, result.capture ? &output : nullptr, result.captureSettings, error))
        return fail(error);
    result.captureSettings.quiet = arguments.has("quiet");
    if (!result.capture && result.captureSettings.quiet)
        return fail("--quiet silences a capture's progress or an export's line: it needs --capture or --export-web");
    if (result.capture && (windowed || fullScreen))
        return fail("--capture shows no window: it excludes --windowed and --fullscreen");
    if (result.capture && !noTransportOptions(arguments))
        return fail("--start, --paused, --loop and --speed are for playing; a capture takes --from and --to");
    if (result.capture && arguments.has("no-vsync")) return fail("--capture shows no window: it excludes --no-vsync");
    // Runs without --capture too, where both times still have their defaults, so the default start
    // must stay below the default end. Equal times are refused because the end is exclusive. A
    // short range can pass and still hold no frame: at 60 frames a second, frames 0 and 1 are at 0
    // and 16 ms, so --from 1 --to 10 has none, which the recorder reports at the end.
    if (result.captureSettings.fromMs >= result.captureSettings.toMs) return fail("--from must be below --to");
    return result;
}

// The show must not be null: it is read at once. After false the music paths may already have been
// replaced, so the command line should not be used for a run.
bool useShow(CommandLine& commandLine, std::shared_ptr<const ShowModel> show, std::string& error) {
    const int32_t length = show->lengthMs;
    if (!commandLine.captureSettings.musicChosen)
        commandLine.run.musicPath = commandLine.captureSettings.musicPath = show->musicPath;
    if (!checkTransportLimits(commandLine.run.transport, *show, error)) return false;
    // Only the start is held against the length. For a show of 46000 ms, --from 46000 is refused,
    // while --from 45000 --to 60000 passes, as frames remain before the show ends.
    if (commandLine.capture && commandLine.captureSettings.fromMs >= length) {
        error = "no frame of the show lies in the range --from .. --to: the show ends at " + std::to_string(length) +
                " ms (" + formatShowTime(length) + ")";
        return false;
    }
    // Set last, so a show that failed a check is never put into the run.
    commandLine.run.show = show;
    commandLine.run.showPath = commandLine.showPath;
    return true;
}
