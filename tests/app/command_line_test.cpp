/*
 * Checks how velta's command line is turned into settings, and that a line it can't accept comes
 * back with an error message. Most tests walk a table whose rows hold arguments and expected
 * results: parseArgs puts the program name in front, calls parseCommandLine, and the row is
 * compared with the CommandLine returned. A non-empty error is what marks a refusal, so accepted
 * values are compared only in rows expected to pass. Start and loop times need a second step,
 * useShow, which reads them against a show's length and tempo and may fill the same error. The
 * last tests check the help text for the same program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuiltinShow.h"
#include "app/CommandLine.h"
#include "tools/cli/HelpText.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A row of OptionsTable. Several later tests declare their own local Case, which hides this one
// inside their bodies.
struct Case {
    // The arguments without the program name, which parseArgs adds; an empty list stands for velta
    // started bare.
    std::vector<const char*> args;
    // Ask is the value left when neither screen option is given.
    ScreenChoice screen;
    bool help;
    bool version;
    // True when an error is expected. The other expectations in such a row are filler and are not
    // compared.
    bool bad;
};

// Parses "velta" followed by args; `shown` gets the args for failure messages.
CommandLine parseArgs(const std::vector<const char*>& args, std::string& shown) {
    // The parser gets an argc and argv as main would, with the program name at index 0. No null
    // pointer is put after the last argument, so the count passed along is what bounds the array.
    std::vector<const char*> argv = {"velta"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Appends rather than assigns, so a string used for two calls holds the arguments of both. The
    // table loops therefore declare a fresh one for each row.
    for (const char* a : args) shown += std::string(a) + " ";
    // The count includes the program name: {"--windowed"} gives argc 2.
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Covers the choice of screen, the help and version flags, and the ways a show file can be named.
// The same screen option twice is accepted, but the two different ones conflict, unless --help or
// --version is also there: adding --version to the conflicting pair turns a refusal into an
// accepted line.
TEST(CommandLine, OptionsTable) {
    const Case cases[] = {
        {{}, ScreenChoice::Ask, false, false, false},
        {{"--windowed"}, ScreenChoice::Windowed, false, false, false},
        {{"--fullscreen"}, ScreenChoice::FullScreen, false, false, false},
        {{"--windowed", "--windowed"}, ScreenChoice::Windowed, false, false, false},
        {{"-h"}, ScreenChoice::Ask, true, false, false},
        {{"--help"}, ScreenChoice::Ask, true, false, false},
        {{"--version"}, ScreenChoice::Ask, false, true, false},
        // --help and --version answer whatever else is given, as in the tools.
        {{"--help", "extra"}, ScreenChoice::Ask, true, false, false},
        {{"--windowed", "--fullscreen", "--version"}, ScreenChoice::Ask, false, true, false},
        {{"--windowed", "--fullscreen"}, ScreenChoice::Ask, false, false, true},
        {{"--bogus"}, ScreenChoice::Ask, false, false, true},
        {{"-x"}, ScreenChoice::Ask, false, false, true},
        {{"windowed"}, ScreenChoice::Ask, false, false, false},  // a show file
        {{"a.show", "b.show"}, ScreenChoice::Ask, false, false, true},
        {{"a.show", "--show", "b.show"}, ScreenChoice::Ask, false, false, true},
        {{"--show", "b.show", "--windowed"}, ScreenChoice::Windowed, false, false, false},
        {{"--show="}, ScreenChoice::Ask, false, false, true},
        {{""}, ScreenChoice::Ask, false, false, true},
        {{"--print-show"}, ScreenChoice::Ask, false, false, false},
        {{"--print-show", "--windowed"}, ScreenChoice::Ask, false, false, true},
        {{"--max-memory", "64M"}, ScreenChoice::Ask, false, false, false},
        {{"--max-memory", "lots"}, ScreenChoice::Ask, false, false, true},
        {{"--", "--windowed", "x"}, ScreenChoice::Ask, false, false, true},  // after --, no option
        {{"--windowed=yes"}, ScreenChoice::Ask, false, false, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        CommandLine parsed = parseArgs(c.args, shown);
        // One comparison covers both directions: a bad line that was accepted and a good line that
        // was refused. The parser's message is printed to tell why.
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        if (c.bad) continue;
        EXPECT_EQ(parsed.run.screen, c.screen) << shown;
        EXPECT_EQ(parsed.help, c.help) << shown;
        EXPECT_EQ(parsed.version, c.version) << shown;
    }
}

// A side runs from 1 to 32767: 32767x32767 is taken, while 32768x480 and 0x480 are refused. The
// separator may be x or X, with no spaces and no sign, and the option may be given once. A capture
// adds the rule that both sides are even, so 1921x1080 fails there although 801x601 passes for a
// window.
TEST(CommandLine, SizeOption) {
    struct SizeCase {
        std::vector<const char*> args;
        bool bad;
        int width, height;
        // Tells a size that was asked for from the default one. --size=640x480 gives the same
        // numbers as no option at all, and only this flag differs.
        bool chosen;
    };
    const SizeCase cases[] = {
        {{}, false, 640, 480, false},
        {{"--fullscreen"}, false, 640, 480, false},  // full screen at the display's own resolution
        {{"--size", "1920x1080"}, false, 1920, 1080, true},
        {{"--fullscreen", "--size=640x480"}, false, 640, 480, true},
        {{"--windowed", "--size", "801X601"}, false, 801, 601, true},  // odd is fine for a window
        {{"--size", "1x1"}, false, 1, 1, true},
        {{"--size", "32767x32767"}, false, 32767, 32767, true},
        {{"--capture", "a.mp4", "--size", "3840x2160"}, false, 3840, 2160, true},
        {{"--capture", "f/%04d.png", "--size", "2x2"}, false, 2, 2, true},
        {{"--capture", "a.mp4", "--size", "1921x1080"}, true, 0, 0, false},  // a capture's sizes are even
        {{"--capture", "a.mp4", "--size", "1920x1081"}, true, 0, 0, false},
        {{"--capture", "a.mp4", "--size", "1x2"}, true, 0, 0, false},
        {{"--size", "0x480"}, true, 0, 0, false},
        {{"--size", "32768x480"}, true, 0, 0, false},
        {{"--size", "640"}, true, 0, 0, false},
        {{"--size", "640x"}, true, 0, 0, false},
        {{"--size", "x480"}, true, 0, 0, false},
        {{"--size", "640x480x2"}, true, 0, 0, false},
        {{"--size", "-640x480"}, true, 0, 0, false},
        {{"--size", "640 x 480"}, true, 0, 0, false},
        {{"--size", "640x480", "--size", "800x600"}, true, 0, 0, false},
        {{"--size"}, true, 0, 0, false},
    };
    for (const SizeCase& c : cases) {
        std::string shown;
        CommandLine parsed = parseArgs(c.args, shown);
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        if (c.bad) {
            // The message has to mention the size, so a row refused for some unrelated reason does
            // not pass as a size error.
            EXPECT_THAT(parsed.error, HasSubstr("size")) << shown << parsed.error;
            continue;
        }
        // The size is expected in both the run and the capture settings, whether or not the line
        // asks for a capture. A change that fills only one of them fails here.
        EXPECT_EQ(parsed.run.width, c.width) << shown;
        EXPECT_EQ(parsed.run.height, c.height) << shown;
        EXPECT_EQ(parsed.run.sizeChosen, c.chosen) << shown;
        EXPECT_EQ(parsed.captureSettings.width, c.width) << shown;
        EXPECT_EQ(parsed.captureSettings.height, c.height) << shown;
    }
}

// An accepted option stands before the unknown one, so the message has to pick out the right
// argument and not merely report that the line failed.
TEST(CommandLine, TheErrorNamesTheOffendingArgument) {
    const char* argv[] = {"velta", "--windowed", "--frobnicate"};
    EXPECT_THAT(parseCommandLine(3, argv).error, HasSubstr("--frobnicate"));
}

// A bare --capture means 60 frames per second from 0 with no end given, which is stored as
// INT32_MAX. Options may come in either order, and rate or range options without --capture are
// refused, so the combination can only be judged once the whole line is read.
TEST(CommandLine, CaptureOptionsTable) {
    struct CaptureCase {
        std::vector<const char*> args;
        bool bad;
        const char* path;
        // The rate is kept as an exact fraction: 60000/1001, about 59.94 frames per second, stays
        // 60000 and 1001, and a whole number such as 25 becomes 25 over 1.
        int64_t numerator, denominator;
        // The range in milliseconds, with the end excluded: 3000 to 3001 is a valid range one
        // millisecond long, while 5 to 5 holds nothing and is refused.
        int32_t from, to;
    };
    const CaptureCase cases[] = {
        {{"--capture", "show.mp4"}, false, "show.mp4", 60, 1, 0, INT32_MAX},
        {{"--capture", "f/%05d.png", "--fps", "2"}, false, "f/%05d.png", 2, 1, 0, INT32_MAX},
        {{"--fps", "60000/1001", "--capture", "a.mkv"}, false, "a.mkv", 60000, 1001, 0, INT32_MAX},
        {{"--capture", "a.mp4", "--from", "3000", "--to", "3001"}, false, "a.mp4", 60, 1, 3000, 3001},
        {{"--capture=b.mkv", "--fps=25", "--to=40"}, false, "b.mkv", 25, 1, 0, 40},
        {{"--capture", "a.mp4", "--fps", "30", "--fps", "60"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--no-vsync"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "f/%04d.PNG"}, false, "f/%04d.PNG", 60, 1, 0, INT32_MAX},
        {{"--capture", "f/%04d.jpg"}, true, nullptr, 0, 0, 0, 0},  // PNG bytes under another name
        {{"--capture", "f/%04d"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--to", "0"}, true, nullptr, 0, 0, 0, 0},  // an empty range
        {{"--capture", "a.mp4", "--from", "5", "--to", "5"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--from", "-1"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--from", "1e3"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--to", "9999999999"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--fps", "0"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--fps", "fast"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--fps"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", ""}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--capture", "b.mp4"}, true, nullptr, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--windowed"}, true, nullptr, 0, 0, 0, 0},
        {{"--fullscreen", "--capture", "a.mp4"}, true, nullptr, 0, 0, 0, 0},
        {{"--fps", "30"}, true, nullptr, 0, 0, 0, 0},  // nothing to capture
        {{"--from", "10"}, true, nullptr, 0, 0, 0, 0},
    };
    for (const CaptureCase& c : cases) {
        std::string shown;
        CommandLine parsed = parseArgs(c.args, shown);
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        // Bad rows carry a nullptr path and a zero rate, which must not reach the comparisons
        // below.
        if (c.bad) continue;
        EXPECT_TRUE(parsed.capture) << shown;
        EXPECT_EQ(parsed.captureSettings.path, c.path) << shown;
        EXPECT_EQ(parsed.captureSettings.rate.numerator, c.numerator) << shown;
        EXPECT_EQ(parsed.captureSettings.rate.denominator, c.denominator) << shown;
        EXPECT_EQ(parsed.captureSettings.fromMs, c.from) << shown;
        EXPECT_EQ(parsed.captureSettings.toMs, c.to) << shown;
    }
}

// --quiet silences a capture's progress and closing line: without --capture there is nothing to silence.
// An option's error names the bound it was held to; the limits for a show's
// pictures land where the show is played from.
TEST(CommandLine, BoundsAndPictureLimits) {
    struct LimitCase {
        std::vector<const char*> args;
        // A null pointer, not an empty string, marks an accepted line: every string contains the
        // empty one, so it could not serve as an expected error.
        const char* error;  // part of it; nullptr when the line is taken
        // Suffixes count in powers of two: 2G is 2 << 30 and 1M is 1 << 20. The row without
        // arguments fixes the defaults, 1 << 30 for memory and 4 << 30 for work.
        uint64_t memory, work;
    };
    // 1000000000 is one past the largest time accepted, and its error must quote the range. The
    // max-work rows show that zero is refused with the same wording as text that is no number.
    const LimitCase cases[] = {
        {{"--capture", "a.mp4", "--to", "1000000000"}, "for --to (milliseconds, a whole number from 0 to 999999999)", 0, 0},
        {{"--capture", "a.mp4", "--from", "x"}, "for --from (milliseconds, a whole number from 0 to 999999999)", 0, 0},
        {{"--max-work", "lots"}, "--max-work takes a count such as 500M or 64G, not 'lots'", 0, 0},
        {{"--max-work", "0"}, "--max-work takes a count", 0, 0},
        {{}, nullptr, uint64_t{1} << 30, uint64_t{4} << 30},
        {{"--max-work", "1M", "--max-memory", "2G"}, nullptr, uint64_t{2} << 30, uint64_t{1} << 20},
    };
    for (const LimitCase& c : cases) {
        std::string shown;
        CommandLine parsed = parseArgs(c.args, shown);
        // A line wrongly accepted fails here too, since its empty error can't contain the expected
        // text.
        if (c.error) {
            EXPECT_THAT(parsed.error, HasSubstr(c.error)) << shown << ": '" << parsed.error << "'";
            continue;
        }
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.run.pictureLimits.memory, c.memory) << shown;
        EXPECT_EQ(parsed.run.pictureLimits.work, c.work) << shown;
    }
}

// The option may stand before or after --capture, so its need for one can't be settled at the
// moment it is read. Beside --windowed it is refused; ExportWebTable holds the other kind of line
// that takes it.
TEST(CommandLine, QuietTable) {
    struct Case {
        std::vector<const char*> args;
        bool bad;
        bool quiet;
    };
    const Case cases[] = {
        {{"--capture", "a.mp4"}, false, false},
        {{"--capture", "a.mp4", "--quiet"}, false, true},
        {{"--quiet", "--capture", "f/%04d.png", "--fps", "2"}, false, true},
        {{"--quiet"}, true, false},
        {{"--windowed", "--quiet"}, true, false},
        {{"--capture", "a.mp4", "--quiet=yes"}, true, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        CommandLine parsed = parseArgs(c.args, shown);
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        if (c.bad) {
            // Naming the option in the message matters for the row with --windowed, where the rest
            // of the line is valid.
            EXPECT_THAT(parsed.error, HasSubstr("--quiet")) << shown << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.captureSettings.quiet, c.quiet) << shown;
    }
}

// The crf value is a whole number from 0 to 51, so 52, -1 and 18.5 are refused, as is a number too
// long for 32 bits. Preset names must match exactly, including case: medium passes and Medium does
// not. Giving --crf twice is an error even when both values agree.
TEST(CommandLine, VideoQualityTable) {
    struct Case {
        std::vector<const char*> args;
        bool bad;
        int crf;
        const char* preset;
    };
    const Case cases[] = {
        {{"--capture", "a.mp4"}, false, 18, "ultrafast"},  // today's encoding unless asked
        {{"--capture", "a.mp4", "--crf", "0"}, false, 0, "ultrafast"},
        {{"--capture", "a.mkv", "--crf=51", "--preset", "veryslow"}, false, 51, "veryslow"},
        {{"--preset", "medium", "--capture", "a.mp4", "--crf", "23"}, false, 23, "medium"},
        {{"--capture", "a.mp4", "--preset", "placebo"}, false, 18, "placebo"},
        {{"--capture", "a.mp4", "--preset", "superfast"}, false, 18, "superfast"},
        {{"--capture", "a.mp4", "--crf", "52"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--crf", "-1"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--crf", "18.5"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--crf", "100000000051"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--crf", ""}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--crf", "20", "--crf", "20"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--crf"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--preset", "Medium"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--preset", "fastest"}, true, 0, nullptr},
        {{"--capture", "a.mp4", "--preset", ""}, true, 0, nullptr},
        {{"--capture", "f/%04d.png", "--crf", "20"}, true, 0, nullptr},  // PNG frames have no encoder
        {{"--capture", "f/%04d.png", "--preset", "fast"}, true, 0, nullptr},
        {{"--crf", "20"}, true, 0, nullptr},  // nothing to capture
        {{"--windowed", "--preset", "fast"}, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string shown;
        const CommandLine parsed = parseArgs(c.args, shown);
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        if (c.bad) {
            // An error stays on one line, even the preset message, which has a list of names to
            // fit in.
            EXPECT_THAT(parsed.error, Not(HasSubstr("\n"))) << shown << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.captureSettings.video.crf, c.crf) << shown;
        EXPECT_EQ(parsed.captureSettings.video.preset, c.preset) << shown;
    }
    // Needed only because parseArgs asks for it; neither check below prints it.
    std::string shown;
    EXPECT_THAT(parseArgs({"--capture", "a.mp4", "--preset", "quick"}, shown).error, HasSubstr("veryslow"))
        << "the message lists the presets";
    // The rejected value comes back in quotes, so the user sees what was actually read.
    EXPECT_THAT(parseArgs({"--capture", "a.mp4", "--crf", "99"}, shown).error, HasSubstr("'99'"));
}

// A screen option alone must leave capture off.
TEST(CommandLine, NoOptionsMeansNoCapture) {
    const char* argv[] = {"velta", "--windowed"};
    EXPECT_FALSE(parseCommandLine(2, argv).capture);
}

// Vsync stays on unless --no-vsync is given. The capture row expects it on as well, since
// CaptureOptionsTable refuses --no-vsync beside --capture. In --music=a b.mp3 the space belongs to
// the value, because the whole text is a single argument.
TEST(CommandLine, VsyncAndMusic) {
    struct Case {
        std::vector<const char*> args;
        bool vsync;
        const char* music;
    };
    const Case cases[] = {
        {{}, true, "tundrawaves.mp3"},
        {{"--no-vsync"}, false, "tundrawaves.mp3"},
        {{"--music", "/opt/show/song.mp3", "--windowed"}, true, "/opt/show/song.mp3"},
        {{"--music=a b.mp3", "--no-vsync"}, false, "a b.mp3"},
        {{"--capture", "x.mp4", "--music", "m.mp3"}, true, "m.mp3"},
    };
    for (const Case& c : cases) {
        std::string shown;
        const CommandLine parsed = parseArgs(c.args, shown);
        // No row here is meant to fail, so the first refusal ends the test instead of going on to
        // compare settings from a refused line.
        ASSERT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.run.vsync, c.vsync) << shown;
        // One option sets the music of the show and of its capture.
        EXPECT_EQ(parsed.run.musicPath, c.music) << shown;
        EXPECT_EQ(parsed.captureSettings.musicPath, c.music) << shown;
    }
    std::string shown;
    // The option is the last argument, so there is nothing after it to take as its value.
    EXPECT_THAT(parseArgs({"--music"}, shown).error, HasSubstr("'--music' needs a value"));
}

// A start must lie before the end of the 46000 ms show, so 45999 is the last one accepted, while a
// loop may end exactly at 46000. Speed runs from 0.25 to 4 in plain decimals, without exponents.
// Setting a loop does not move the start: --loop 0:46000 and --loop=29000:31000 both leave it at
// 0.
TEST(CommandLine, StartLoopAndSpeed) {
    struct Case {
        std::vector<const char*> args;
        bool bad;
        // In milliseconds. With no --loop both ends are 0, a pair that no accepted loop can give,
        // since from must be below to.
        int32_t start, from, to;
        double speed;
    };
    const Case cases[] = {
        {{}, false, 0, 0, 0, 1.0},
        {{"--start", "24000"}, false, 24000, 0, 0, 1.0},
        {{"--start=0"}, false, 0, 0, 0, 1.0},
        {{"--start", "45999"}, false, 45999, 0, 0, 1.0},
        {{"--windowed", "--start", "24000", "--loop", "24000:30000"}, false, 24000, 24000, 30000, 1.0},
        {{"--loop", "0:46000"}, false, 0, 0, 46000, 1.0},
        {{"--loop=29000:31000", "--speed", "0.5"}, false, 0, 29000, 31000, 0.5},
        {{"--speed", "4"}, false, 0, 0, 0, 4.0},
        {{"--speed", ".25"}, false, 0, 0, 0, 0.25},
        {{"--speed", "1.50"}, false, 0, 0, 0, 1.5},
        {{"--start", "46000"}, true, 0, 0, 0, 0},  // the show is over then
        {{"--start", "-5"}, true, 0, 0, 0, 0},
        {{"--start", "1.5"}, true, 0, 0, 0, 0},
        {{"--start"}, true, 0, 0, 0, 0},
        {{"--start", "1", "--start", "2"}, true, 0, 0, 0, 0},
        {{"--loop", "30000:24000"}, true, 0, 0, 0, 0},
        {{"--loop", "5:5"}, true, 0, 0, 0, 0},
        {{"--loop", "0:46001"}, true, 0, 0, 0, 0},
        {{"--loop", "24000"}, true, 0, 0, 0, 0},
        {{"--loop", ":3000"}, true, 0, 0, 0, 0},
        {{"--loop", "1000:"}, true, 0, 0, 0, 0},
        {{"--loop", "1:2:3"}, true, 0, 0, 0, 0},
        {{"--speed", "0.2"}, true, 0, 0, 0, 0},
        {{"--speed", "4.01"}, true, 0, 0, 0, 0},
        {{"--speed", "0"}, true, 0, 0, 0, 0},
        {{"--speed", "-1"}, true, 0, 0, 0, 0},
        {{"--speed", "1e0"}, true, 0, 0, 0, 0},
        {{"--speed", "nan"}, true, 0, 0, 0, 0},
        {{"--speed", "1..5"}, true, 0, 0, 0, 0},
        {{"--speed", "."}, true, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--start", "1000"}, true, 0, 0, 0, 0},  // a capture has --from and --to
        {{"--capture", "a.mp4", "--loop", "0:1000"}, true, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--speed", "2"}, true, 0, 0, 0, 0},
        {{"--capture", "a.mp4", "--paused"}, true, 0, 0, 0, 0},
        {{"--paused", "--start", "24000"}, false, 24000, 0, 0, 1.0},
        {{"--paused=1"}, true, 0, 0, 0, 0},  // a flag takes no value
    };
    for (const Case& c : cases) {
        std::string shown;
        // Rows are refused at either of two stages. useShow is called only if parsing left no
        // error, and it writes its own message into the same field. If it returns false the row
        // must be a bad one, and the check after it also requires a message to be there.
        CommandLine parsed = parseArgs(c.args, shown);
        // The limits are the built-in show's, known once it is read.
        if (parsed.error.empty() && !useShow(parsed, builtinShowModel(), parsed.error)) {
            EXPECT_TRUE(c.bad) << shown;
        }
        EXPECT_EQ(!parsed.error.empty(), c.bad) << shown << parsed.error;
        if (c.bad) continue;
        EXPECT_EQ(parsed.run.transport.startMs, c.start) << shown;
        EXPECT_EQ(parsed.run.transport.loopFrom, c.from) << shown;
        EXPECT_EQ(parsed.run.transport.loopTo, c.to) << shown;
        EXPECT_DOUBLE_EQ(parsed.run.transport.speed, c.speed) << shown;
        // The expected flag is worked out from the row itself, so the table needs no column for
        // it. Searching for a std::string makes the comparison go by text; two const char pointers
        // would be compared by address.
        EXPECT_EQ(parsed.run.transport.paused, std::find(c.args.begin(), c.args.end(), std::string("--paused")) !=
                                                   c.args.end())
            << shown;
    }
    std::string shown;
    // Here parseCommandLine alone refuses the line: plain milliseconds in the wrong order need no
    // show to be judged.
    EXPECT_THAT(parseArgs({"--loop", "9:3"}, shown).error, HasSubstr("--loop"));
}

// --start and --loop in the show's own forms, read with its tempo once the
// show is known: beats and bar:beat need one, FROM..TO keeps ':' for bars.
TEST(CommandLine, StartAndLoopTakeTheShowsTimesAndTempo) {
    // At 128 beats per minute a beat lasts 60000 / 128 = 468.75 ms, and a bar of 4 beats lasts
    // 1875 ms. The length of 60000 ms makes 59999 the last valid start.
    auto musical = std::make_shared<ShowModel>();
    musical->lengthMs = 60000;
    musical->tempo.bpm = 128;
    struct Case {
        std::vector<const char*> args;
        // False selects the built-in show, which has no tempo: seconds and milliseconds still work
        // there, but 5:1 is answered with a hint to add bpm.
        bool musicalShow;
        std::string error;  // part of it; empty: read
        int32_t start, from, to;
    };
    // Bars and beats count from 1, so 5:1 is 4 whole bars in, 4 * 1875 = 7500 ms. A time like 3b
    // counts beats from 0: 3 * 468.75 = 1406.25, stored as 1406. Bar 200 would start at 199 * 1875
    // = 373125 ms, far past the end, so it is refused.
    const Case cases[] = {
        {{"--start", "5:1"}, true, "", 7500, 0, 0},
        {{"--start", "3b"}, true, "", 1406, 0, 0},
        {{"--start", "2.5s"}, false, "", 2500, 0, 0},
        {{"--start", "24000"}, false, "", 24000, 0, 0},
        {{"--loop", "5:1..7:1"}, true, "", 0, 7500, 11250},
        {{"--loop", "12b..20b"}, true, "", 0, 5625, 9375},
        {{"--loop", "24s..30000"}, false, "", 0, 24000, 30000},
        {{"--start", "5:1"}, false, "add bpm=N", 0, 0, 0},
        {{"--start", "5:9"}, true, "a bar has 4 beats", 0, 0, 0},
        {{"--start", "200:1"}, true, "for --start (milliseconds from 0 to 59999)", 0, 0, 0},
        {{"--loop", "7:1..5:1"}, true, "FROM must come before TO", 0, 0, 0},
        {{"--loop", "5:1..x"}, true, "bad range '5:1..x' for --loop", 0, 0, 0},
        {{"--start", "soon"}, true, "bad time 'soon' for --start", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        CommandLine parsed = parseArgs(c.args, shown);
        // The returned flag is not needed, because a failure is read from the error. An error from
        // the first stage is left as it is, so a row may expect a message from either stage.
        if (parsed.error.empty()) useShow(parsed, c.musicalShow ? musical : builtinShowModel(), parsed.error);
        if (!c.error.empty()) {
            EXPECT_THAT(parsed.error, HasSubstr(c.error)) << shown << ": " << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.run.transport.startMs, c.start) << shown;
        EXPECT_EQ(parsed.run.transport.loopFrom, c.from) << shown;
        EXPECT_EQ(parsed.run.transport.loopTo, c.to) << shown;
    }
}

// One usage line for each way of running velta: playing it and capturing it.
TEST(CommandLine, UsageShowsEachFormOnce) {
    const std::string help = helpText(kVeltaProgram);
    std::vector<std::string> forms;
    std::istringstream lines(help);
    // Searching backwards from position 0 can only match at the very start of a line, which makes
    // rfind a starts-with test. Mentions of velta further along a line are not counted.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Usage: velta ", 0) == 0 || line.rfind("  or:  velta ", 0) == 0) forms.push_back(line);
    // An assertion that stops the test, because the checks below index the four entries directly.
    ASSERT_EQ(forms.size(), 4u) << help;
    // The forms are checked by position, so reordering the usage lines in the help text means
    // reordering these checks.
    EXPECT_THAT(forms[0], HasSubstr("[--windowed | --fullscreen]")) << forms[0];
    EXPECT_THAT(forms[0], HasSubstr("[--speed F]")) << forms[0];
    EXPECT_THAT(forms[1], HasSubstr("--capture PATH")) << forms[1];
    EXPECT_THAT(forms[2], HasSubstr("SHOW --export-web DIR [--quiet]")) << forms[2];
    EXPECT_THAT(forms[3], HasSubstr("--print-show")) << forms[3];
}

// --export-web takes the show and --quiet, and nothing that plays it.
TEST(CommandLine, ExportWebTable) {
    struct Case {
        // Unlike the other tables, these rows include the program name, as they go straight to
        // parseCommandLine.
        std::vector<const char*> args;
        std::string error;  // part of it; empty: accepted
    };
    // The show may be given bare or through --show, with the same result. Without it the export is
    // refused, and an option for playing or capturing is named in the error.
    const Case cases[] = {
        {{"velta", "a.show", "--export-web", "site"}, ""},
        {{"velta", "--show", "a.show", "--export-web", "site", "--quiet"}, ""},
        {{"velta", "--export-web", "site"}, "--export-web needs the show file"},
        {{"velta", "a.show", "--export-web", "site", "--start", "5"}, "not --start"},
        {{"velta", "a.show", "--export-web", "site", "--capture", "x.png"}, "not --capture"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(static_cast<int>(c.args.size()), c.args.data());
        if (c.error.empty()) {
            // There is no joined argument string here, so the argument count identifies the row in
            // a failure.
            EXPECT_EQ(line.error, "") << c.args.size();
            EXPECT_TRUE(line.exportWeb);
            EXPECT_EQ(line.webExport.showPath, "a.show");
            EXPECT_EQ(line.webExport.folder, "site");
            // The count stands in for a column: the accepted row with --quiet has 6 arguments
            // including the program name, and the one without has 4. Another accepted row must
            // keep to this or get an explicit field.
            EXPECT_EQ(line.webExport.quiet, c.args.size() == 6);
        } else {
            EXPECT_THAT(line.error, HasSubstr(c.error)) << line.error;
        }
    }
}

// Options that take a value are looked for together with their placeholder, such as --fps RATE, so
// renaming a placeholder in the help text fails here too.
TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = helpText(kVeltaProgram);
    for (const char* option : {"--windowed", "--fullscreen", "--no-vsync", "--music FILE", "--help", "--version",
                               "--capture PATH", "--fps RATE", "--from MS", "--to MS", "--start TIME", "--loop FROM:TO",
                               "--speed F", "--crf N", "--preset NAME", "--quiet"})
        EXPECT_THAT(help, HasSubstr(option)) << option;
}

}  // namespace
