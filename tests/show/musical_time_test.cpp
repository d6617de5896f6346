// Shows in musical time: beats and bars turned into milliseconds once each,
// constants, patterns placed by play, several blocks at one time, includes,
// curves and waves as the reader leaves them, and the faults of each named
// where they were written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "show/ShowFile.h"
#include "show/ShowLimits.h"
#include "show/ShowReader.h"
#include "show/ShowTempo.h"
#include "tests/support/TestPaths.h"

using ::testing::HasSubstr;

namespace {

// A failed read is recorded with EXPECT_TRUE, since ASSERT_TRUE can't be used in a function that
// returns a value. The caller still gets whatever was read, so tests check events.size() with
// ASSERT_EQ before indexing where a short list would be read out of bounds.
ShowModel readOrFail(const std::string& text) {
    ShowModel model;
    ShowError error;
    EXPECT_TRUE(readShow(text, "", model, &error)) << formatShowError("x.show", error);
    return model;
}

// The time of the one event of "show ... \n sprite s \n at TIME".
int32_t atTime(const std::string& show, const std::string& time) {
    const ShowModel model = readOrFail(show + "\nsprite s\nat " + time + "\nset s alpha=1\n");
    // -1 stands for a show with no event, so a failed read shows up as a wrong time in the
    // comparison instead of calling back() on an empty vector.
    return model.events.empty() ? -1 : model.events.back().time;
}

// Rounding must come last, after the beat is multiplied out. At 128 bpm a beat is 468.75 ms, so
// 200:1, which is 199 bars of 4 or beat 796, falls at 373125. Adding up 796 beats already rounded
// to 469 would give 373324.
TEST(MusicalTime, EachTimeIsWorkedOutFromItsBeatAndRoundedOnce) {
    struct Case {
        const char* show;
        const char* time;
        int32_t ms;
    };
    // Bars and beats count from 1, but the b form counts from 0, so 1:2 and 1b are the same
    // moment. With beats=3, 5:1 is 4 bars of 3, beat 12. An offset moves beats and bars but leaves
    // times in seconds alone.
    const Case cases[] = {
        {"show length=1h bpm=128", "1b", 469},             // 468.75
        {"show length=1h bpm=128", "3b", 1406},            // 1406.25
        {"show length=1h bpm=128", "200:1", 373125},       // beat 796
        {"show length=1h bpm=128", "201:1", 375000},       // beat 800
        {"show length=1h bpm=128", "1:1.5", 234},          // 234.375
        {"show length=1h bpm=87.5", "1b", 686},            // 685.71
        {"show length=1h bpm=120", "5:2.5", 8750},         // beat 17.5
        {"show length=1h bpm=120 beats=3", "5:1", 6000},   // beat 12
        {"show length=1h bpm=120 offset=250ms", "0b", 250},
        {"show length=1h bpm=120 offset=250ms", "1:2", 750},
        {"show length=1h bpm=120 offset=250ms", "3s", 3000},  // seconds are seconds
        {"show length=1h bpm=120", "0.25b", 125},
    };
    // The 1h in the table is swapped for 3600s before the text is read. The swap replaces two
    // characters at position 12, just past "show length=", so a new row has to begin with exactly
    // "show length=1h".
    for (const Case& c : cases) EXPECT_EQ(atTime(std::string(c.show).replace(12, 2, "3600s"), c.time), c.ms) << c.show << " " << c.time;
    // Keys mix the forms; length may be a bar.
    const ShowModel model = readOrFail("show length=9:1 bpm=128\nsprite s\nat 0s\nkeys s.x 5:1=0 5:3=1 12500ms=0\n");
    // 9:1 is 8 whole bars, 32 beats of 468.75 ms.
    EXPECT_EQ(model.lengthMs, 15000);
    ASSERT_EQ(model.events.size(), 1u);
    // 5:3 is beat 18, at 8437.5 ms, so this also pins a half being rounded up.
    EXPECT_EQ(model.events[0].actions[0].track.times, (std::vector<int32_t>{7500, 8438, 12500}));
}

TEST(MusicalTime, APatternPlayedOnEveryBeatLandsOnEachBeatsOwnMillisecond) {
    const ShowModel model = readOrFail(
        "show length=202:1 bpm=128\n"
        "sprite s\n"
        "pattern pulse\n"
        "  at 0b\n"
        "  keys s.alpha 0b=1 0.5b=0\n"
        "  at 0.5b\n"
        "  set s scale=2\n"
        "end\n"
        "play pulse at=1:2 every=1b count=800\n");
    // Two blocks in the pattern times 800 plays. Play k puts its blocks at beats 1+k and 1.5+k,
    // both ahead of the next play at 2+k, so in time order they sit at 2k and 2k+1.
    ASSERT_EQ(model.events.size(), 1600u);
    for (int32_t k = 0; k < 800; ++k) {
        ASSERT_EQ(model.events[2 * k].time, beatTimeMs(model.tempo, 1 + k)) << k;
        ASSERT_EQ(model.events[2 * k + 1].time, beatTimeMs(model.tempo, 1.5 + k)) << k;
        // The sprite's start is never set, so its key times equal show times. The second key, half
        // a beat into the pattern, must share its millisecond with the scale block: for k=0 both
        // are at beat 1.5, 703.125 ms, stored as 703.
        const auto& keys = model.events[2 * k].actions[0].track.times;
        ASSERT_EQ(keys[1], beatTimeMs(model.tempo, 1.5 + k)) << k;
    }
    // 800 beats from the second: at 469 ms apiece that would be 200 ms late.
    EXPECT_EQ(model.events[1598].time, 375000);
}

TEST(MusicalTime, BlocksAtOneTimeHappenInTheOrderWrittenPatternsIncluded) {
    const ShowModel model = readOrFail(
        "show length=10s bpm=120\n"
        "let one=1\n"
        "let drop=2:1\n"
        "sprite s\n"
        "pattern inner\n"
        "  at 0b\n"
        "  set s rotation=3\n"
        "end\n"
        "pattern outer\n"
        "  at 0b\n"
        "  set s rotation=2\n"
        "  play inner at=0b\n"
        "end\n"
        "at drop\n"
        "set s rotation=1\n"
        "play outer at=drop\n"
        "at 2s\n"
        "set s rotation=4 alpha=one\n"
        "at 4b\n"
        "set s rotation=5\n");
    // drop (2:1), 2s and 4b all come to 2000 ms at 120 bpm, so the three plain blocks and the two
    // from the patterns merge into one event.
    ASSERT_EQ(model.events.size(), 1u);
    EXPECT_EQ(model.events[0].time, 2000);
    std::vector<float> order;
    // Values are gathered without their property. The second 1 in the expected list is alpha=one,
    // which follows rotation=4 because a set with two properties gives two actions in the order
    // written.
    for (const ShowAction& action : model.events[0].actions) order.push_back(action.track.value);
    EXPECT_EQ(order, (std::vector<float>{1, 2, 3, 4, 1, 5}));
}

TEST(MusicalTime, KeysInAPatternAreTheLayersAsItsClockStandsThen) {
    // The pattern starts the layer's clock where it is played: its keys, in
    // show times, come out in the layer's own.
    const ShowModel model = readOrFail(
        "show length=20s bpm=60\n"
        "sprite s\n"
        "pattern move\n"
        "  at 0b\n"
        "  set s start=0b\n"
        "  keys s.x 0b=0 curve=step 1b=1 2b=0 curve=ease 3b=1\n"
        "end\n"
        "at 0s\n"
        "keys s.y 4s=1\n"
        "play move at=5b every=4b count=2\n");
    ASSERT_EQ(model.events.size(), 3u);
    // This block runs before the pattern has restarted the layer's clock, so 4s stays 4000.
    EXPECT_EQ(model.events[0].actions[0].track.times, (std::vector<int32_t>{4000}));
    for (int i = 1; i <= 2; ++i) {
        const auto& actions = model.events[i].actions;
        ASSERT_EQ(actions.size(), 2u);
        // The first action is the restart, at 5b and then 9b, with a beat lasting one second.
        EXPECT_EQ(actions[0].time, i == 1 ? 5000 : 9000);
        // Both plays give the same numbers because the restart is taken off: in the first, keys at
        // 5000, 6000, 7000 and 8000 less a start of 5000 leave 0 to 3000.
        EXPECT_EQ(actions[1].track.times, (std::vector<int32_t>{0, 1000, 2000, 3000}));
        // A curve= word holds for the stretches after it until another replaces it. There is one
        // entry per gap between keys, so four keys give three curves, the first step covering two
        // of them.
        EXPECT_EQ(actions[1].track.curves, (std::vector<KeyCurve>{KeyCurve::Step, KeyCurve::Step, KeyCurve::Ease}));
    }
    // Smooth everywhere is the spline of old: no curves kept.
    const ShowModel smooth = readOrFail("show length=2s\nsprite s\nat 0s\nkeys s.x curve=smooth 0s=0 1s=1\n");
    EXPECT_TRUE(smooth.events[0].actions[0].track.curves.empty());
    // A wave's period in beats is exact.
    const ShowModel wave =
        readOrFail("show length=2s bpm=128\nsprite s\nat 0s\nwave s.x shape=saw period=1b amplitude=1 offset=0 phase=0.5\n");
    const ShowTrack& track = wave.events[0].actions[0].track;
    EXPECT_EQ(track.kind, ShowTrack::Kind::Wave);
    EXPECT_EQ(track.shape, WaveShape::Saw);
    // The period isn't rounded to a whole millisecond as event times are, or a long wave would
    // drift off the beat. 60000/128 has an exact binary value, so comparing with EXPECT_EQ is
    // sound.
    EXPECT_EQ(track.periodMs, 468.75);
    EXPECT_EQ(track.phase, 0.5);
}

TEST(MusicalTime, FaultsAreNamedWhereTheyWereWritten) {
    const std::string head = "show length=20s bpm=120\nsprite s\n";
    struct Case {
        std::string text;
        // Line and column, both counted from 1. In "show length=4b" the value 4b starts at column
        // 13.
        std::string where;
        // A piece of the message, so the wording around it may change without breaking the case.
        std::string says;
    };
    // Several rows sit right at a limit. 41b is 20.5s in a 20s show. A pattern block at 1b played
    // at 10:4 lands on beat 40, exactly 20s, and the end itself is already too late. 50001 plays
    // of two blocks make 100002 events. In the key order row, 2b is 1s, so the mistake appears
    // once beats and seconds are turned into the same unit.
    const Case cases[] = {
        {"show length=4b\n", "1:13", "add bpm=N to the show statement"},
        {"show length=10s\nsprite s\nat 1:1\n", "3:4", "add bpm=N"},
        {"show length=10s bpm=0.5\n", "1:21", "from 1 to 999"},
        {"show length=10s bpm=1000\n", "1:21", "from 1 to 999"},
        {"show length=10s bpm=120 beats=65\n", "1:31", "from 1 to 64"},
        {"show length=10s beats=3\n", "1:17", "goes with a tempo"},
        {head + "at 1:5\n", "3:4", "a bar has 4 beats"},
        {head + "at 0:1\n", "3:4", "bad time '0:1'"},
        {head + "at -1b\n", "3:4", "bad time '-1b'"},
        {head + "at 10000:1\n", "3:4", "past an hour"},
        {head + "at 41b\n", "3:4", "make the show's length= longer than 20.5s"},
        {head + "let a=1\nlet a=2\n", "4:5", "'a' is already declared at line 3"},
        {head + "let a=blue\n", "3:7", "neither a number nor a time"},
        {head + "at drop\nlet drop=1b\n", "3:4", "bad time 'drop'"},
        {head + "let curve=1\n", "3:5", "keys statement's own word"},
        {head + "pattern p\nat 0b\nplay p at=0b\n", "5:6", "cannot play itself"},
        {head + "play q at=0b\n", "3:6", "no pattern named 'q'"},
        {head + "pattern p\nat 0b\n", "3:1", "pattern 'p' has no 'end'"},
        {head + "end\n", "3:1", "end without a pattern"},
        {head + "pattern p\nat 0b\nend\nat 2s\nplay p at=0b\nat 1s\n", "8:4", "comes after at 2s"},
        {head + "pattern p\npattern q\n", "4:1", "end that one first"},
        {head + "pattern p\nset s alpha=1\n", "4:1", "a time from where it plays"},
        {head + "pattern p\nat 0b\nset s alpha=1\nend\nplay p at=0b count=2\n", "7:14", "count= needs every=TIME"},
        {head + "pattern p\nat 0b\nset s alpha=1\nend\nplay p at=0b every=0b count=2\n", "7:20", "above 0"},
        {head + "pattern p\nat 1b\nset s alpha=1\nend\nplay p at=10:4\n", "7:1",
         "play p: the pattern's at (line 4) lands at 20s, not before the show's end (20s)"},
        {head + "pattern p\nat 0b\nset s alpha=1\nend\nplay p at=0b every=1b count=100001\n", "7:29", "whole number from 1 to 100000"},
        {head + "pattern p\nat 0b\nset s alpha=1\nat 1b\nset s alpha=0\nend\nplay p at=0b every=1ms count=50001\n", "9:1",
         "places 100002 events: more than the 100000"},
        {head + "pattern p\nat 0b\nend\nat 0s\nplay p at=0b\nset s alpha=1\n", "8:1", "put 'at TIME' before it"},
        {head + "at 0s\nkeys s.x 0b=0 curve=bouncy 1b=1\n", "4:21", "none of smooth, linear, step or ease"},
        {head + "at 0s\nkeys s.x 0b=0 1b=1 curve=step\n", "4:20", "after the last key"},
        {head + "at 0s\nkeys s.x 1b=0 1.5s=1 2b=3\n", "4:22", "key at 1s comes before the key at 1.5s"},
        {head + "at 0s\nwave s.x period=1b amplitude=1 offset=0\n", "4:40", "missing operand shape="},
        {head + "at 0s\nwave s.x shape=wobble period=1b amplitude=1 offset=0\n", "4:16", "none of sine, triangle, square or saw"},
        {head + "at 0s\nwave s.x shape=saw period=0b amplitude=1 offset=0\n", "4:27", "1 ms or more"},
        {head + "at 0s\nwave s.x shape=saw period=2:1 amplitude=1 offset=0\n", "4:27", "a place in a bar; a length of time is written in beats (4b is a bar)"},
        {head + "include \"other.show\"\n", "3:9", "includes none"},
        {head + "include other.show\n", "3:9", "include takes a quoted path"},
        {head + "include \"a\" \"b\"\n", "3:13", "a string is written as an operand value"},
        {"show length=1s\nfrobnicate \"x\"\n", "2:1", "unknown statement 'frobnicate' (show, let, include"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShowModel model;
        ShowError error;
        // Text that is wrongly accepted stops the whole test, as there would be no error to
        // inspect. A wrong place or wording is noted and the remaining cases still run.
        ASSERT_FALSE(readShow(c.text, "", model, &error));
        EXPECT_EQ(std::to_string(error.line) + ":" + std::to_string(error.column), c.where) << error.message;
        EXPECT_THAT(error.message, HasSubstr(c.says)) << error.message;
    }
}

// Replaces whatever the file held. The temporary stream is closed when the statement ends, so a
// load on the next line sees the full text. The folder must already exist, because a failed open
// isn't reported here.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(MusicalTime, IncludedFilesReadAsIfWrittenThereAndAreWatched) {
    const std::string dir = makeTempDir("show_include");
    std::filesystem::create_directories(dir + "/parts/more");
    // The main file declares neither s nor half: both come from the included files, half from two
    // levels down, so this reads only if they are taken in at the include's place.
    write(dir + "/main.show",
          "show length=8s bpm=120\n"
          "include \"parts/decl.show\"\n"
          "at 1b\n"
          "set s alpha=half\n");
    write(dir + "/parts/decl.show", "sprite s\ninclude \"more/consts.show\"\n");
    // sun.vtx is never written by this test, yet the load is expected to succeed: the reader just
    // records the path.
    write(dir + "/parts/more/consts.show", "let half=0.5\npicture p file=\"sun.vtx\"\n");
    ShowModel model;
    std::string error;
    ASSERT_TRUE(loadShowFile(dir + "/main.show", model, &error)) << error;
    // Listed in the order they are reached, without the main file.
    EXPECT_EQ(model.includes, (std::vector<std::string>{dir + "/parts/decl.show", dir + "/parts/more/consts.show"}));
    EXPECT_EQ(model.files, (std::vector<std::string>{dir + "/parts/more/sun.vtx"}));  // from its own folder
    ASSERT_EQ(model.events.size(), 1u);
    EXPECT_EQ(model.events[0].time, 500);
    EXPECT_EQ(model.events[0].actions[0].track.value, 0.5f);

    // A fault in an included file names that file and where it was included.
    write(dir + "/parts/more/consts.show", "let half=0.5\nsprite t\nbogus\n");
    ASSERT_FALSE(loadShowFile(dir + "/main.show", model, &error));
    // The list of known statements is cut out of the actual message, between "(show" and the first
    // closing bracket, so adding a statement doesn't break this. The place, the path and the chain
    // of includes, innermost first, are compared in full.
    EXPECT_EQ(error, dir + "/parts/more/consts.show:3:1: unknown statement 'bogus' (" +
                         error.substr(error.find("(show") + 1, error.find(")") - error.find("(show") - 1) +
                         ") (included from " + dir + "/parts/decl.show:2, from " + dir + "/main.show:2)");
    // So far the files read are still named, to be watched for the fix.
    EXPECT_EQ(model.includes.size(), 2u);

    // A cycle names the chain; so does nesting too deep.
    write(dir + "/parts/more/consts.show", "include \"../decl.show\"\n");
    ASSERT_FALSE(loadShowFile(dir + "/main.show", model, &error));
    // The chain is printed with normalized paths, so "../decl.show" reads as parts/decl.show and
    // can be matched with the file already open. The folder is normalized here to compare alike.
    const std::string normal = std::filesystem::path(dir).lexically_normal().string();
    EXPECT_THAT(error, HasSubstr("include cycle: " + normal + "/main.show -> " + normal + "/parts/decl.show -> " + normal +
                         "/parts/more/consts.show -> " + normal + "/parts/decl.show"))
        << error;
    // Ten files, each including the next. The last names n10.show, which isn't written, so the
    // expected message also shows that the depth limit is met before that missing file is.
    for (int i = 0; i < 10; ++i) write(dir + "/n" + std::to_string(i) + ".show", "include \"n" + std::to_string(i + 1) + ".show\"\n");
    write(dir + "/deep.show", "show length=1s\ninclude \"n0.show\"\n");
    ASSERT_FALSE(loadShowFile(dir + "/deep.show", model, &error));
    EXPECT_THAT(error, HasSubstr("includes nest deeper than 8")) << error;
    write(dir + "/missing.show", "show length=1s\ninclude \"nowhere.show\"\n");
    ASSERT_FALSE(loadShowFile(dir + "/missing.show", model, &error));
    // The fault is placed at the quoted path in the including file, since there is nothing to
    // point at in the missing one.
    EXPECT_THAT(error, HasSubstr("missing.show:2:9: include \"nowhere.show\": cannot read")) << error;
}

TEST(MusicalTime, TheBarAndBeatOfATimeAndTheNearestBeat) {
    ShowTempo tempo;
    tempo.bpm = 128;
    struct Case {
        int32_t ms;
        const char* barBeat;
        int32_t nearest;
    };
    // A beat begins at its rounded millisecond: 469 is already 1:2 although the exact time is
    // 468.75, and 1406 is 1:4 although it is 1406.25. That way a time made from a beat reads back
    // as the same beat. The bar and beat go down to the one begun, while nearest may go up, as at
    // 373124.
    const Case cases[] = {
        {0, "1:1", 0},       {468, "1:1", 469},    {469, "1:2", 469},       {1405, "1:3", 1406},
        {1406, "1:4", 1406}, {1875, "2:1", 1875},  {373125, "200:1", 373125}, {373124, "199:4", 373125},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatBarBeat(tempo, c.ms), c.barBeat) << c.ms;
        EXPECT_EQ(nearestBeatMs(tempo, c.ms), c.nearest) << c.ms;
    }
    tempo.offsetMs = 1000;
    // Before the offset, beats count backwards into bar 0. 600 is 400 ms ahead of 1:1, less than
    // one beat, so it belongs to the beat before, 0:4. 500 is more than one beat ahead and falls
    // in 0:3. Rounding toward zero instead of down would give 1:1 for the first.
    EXPECT_EQ(formatBarBeat(tempo, 600), "0:4");
    EXPECT_EQ(formatBarBeat(tempo, 500), "0:3");
    EXPECT_EQ(formatBarBeat(tempo, 1000), "1:1");
}

}  // namespace
