/*
 * Feeds show texts to readShow and checks either the model it fills or the place and message of
 * the error. Bad shows are rows of a table, each with one fault; good shows are read whole and
 * compared field by field, which pins down how slots are numbered, paths joined and key times
 * moved to a layer's clock. A further table goes one step past each limit on size or count. Last,
 * the parsers for times and numbers are called directly, without a show around them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "show/ShowLimits.h"
#include "show/ShowReader.h"
#include "show/ShowValues.h"

using ::testing::HasSubstr;

namespace {

// A show's declarations, for cases about its events.
const std::string kHead =
    "show length=20s\n"
    "picture sky builtin=gradient\n"
    "slot back\n"
    "slot front\n"
    "sprite title\n"
    "blob ball\n"
    "volume music\n";

// The folder is put before relative paths in the show; cases that name no files to compare leave
// it empty.
bool read(const std::string& text, ShowModel& model, ShowError& error, const std::string& folder = "") {
    return readShow(text, folder, model, &error);
}

// A fault is reported as near to its cause as the text allows. A bad value is placed at its start,
// an unknown operand at its name, and something missing just past the end of what is there: "show"
// alone gives 1:5. A text with no statement has no place to give, so it is 0:0.
TEST(ShowReader, BadShowsNameTheLineColumnAndFault) {
    struct Case {
        std::string text;
        std::string where;  // "LINE:COLUMN"
        std::string says;   // part of the message
    };
    const Case cases[] = {
        {"", "0:0", "has no statement 'show length=TIME'"},
        {"# only a comment\n", "0:0", "has no statement"},
        {"sprite a\n", "1:1", "first statement must be 'show length=TIME'"},
        {"show\n", "1:5", "show is missing operand length="},
        {"show length=0s\n", "1:13", "lasts longer than 0s"},
        {"show length=10\n", "1:13", "bad time '10'"},
        {"show length=1.2345s\n", "1:13", "finer than a millisecond"},
        {"show length=3601s\n", "1:13", "past an hour"},
        {"show length=10s tempo=3\n", "1:17", "unknown operand 'tempo' for show (it takes length=, music=, title=, bpm=, beats=, offset=, background=)"},
        {"show length=10s length=2s\n", "1:17", "length= is given twice"},
        {"show length=10s music=song.mp3\n", "1:23", "music is a quoted path"},
        {"show length=10s music=\"a\\q\"\n", "1:25", "unknown escape \\q"},
        {"show length=10s music=\"open\n", "1:23", "no closing quote"},
        {"show length=10s\nshow length=10s\n", "2:1", "given twice"},
        {"show length=10s\nwobble\n", "2:1", "unknown statement 'wobble'"},
        {"show length=10s\npicture a\n", "2:10", "needs exactly one of builtin=NAME, file=\"PATH\" and text=\"...\""},
        {"show length=10s\npicture a builtin=moon\n", "2:19", "no built-in picture 'moon'"},
        {"show length=10s\npicture a file=\"a.jpg\"\n", "2:16", "none of the picture files"},
        {"show length=10s\npicture a builtin=vote filter=soft\n", "2:31", "neither nearest nor linear"},
        {"show length=10s\npicture a builtin=vote wrap=mirror\n", "2:29", "neither repeat nor clamp"},
        {"show length=10s\npicture 9a builtin=vote\n", "2:9", "bad name '9a'"},
        {"show length=10s\npicture a builtin=vote\npicture a builtin=love\n", "3:9", "picture 'a' is already declared"},
        {"show length=10s\nsprite\n", "2:7", "sprite needs the layer's name"},
        {"show length=10s\nsprite a\nblob a\n", "3:6", "layer 'a' is already declared"},
        {"show length=10s\nsprite a b=1\n", "2:10", "unknown operand 'b' for sprite (it takes none)"},
        {"show length=10s\nstack slots=0\n", "2:13", "whole number from 1 to 256"},
        {"show length=10s\nstack slots=2\nslot a\nslot b\nslot c\n", "5:6", "has only 2 slots"},
        {"show length=10s\nslot a index=3\nslot b index=2\n", "3:14", "must be a whole number from 4"},
        {"show length=10s\nslot a\nstack slots=4\n", "3:1", "stack must come before the first slot"},
        {"show length=10s\nat 2s\nsprite a\n", "3:1", "must come before the first 'at'"},
        {"show length=10s\nset a alpha=1\n", "2:1", "put 'at TIME' before it"},
        {"show length=10s\nat\n", "2:3", "at needs a time"},
        {"show length=10s\nat 10s\n", "2:4", "not before the show's end (10s)"},
        {"show length=10s\nat 3s\nat 2500ms\n", "3:4", "comes after at 3s"},
        {"show length=10s\nat 2s 3s\n", "2:7", "at takes only a time"},
        {kHead + "at 1s\nset nobody alpha=1\n", "9:5", "no layer named 'nobody'"},
        {kHead + "at 1s\nset title\n", "9:10", "sets nothing"},
        {kHead + "at 1s\nset title texture=moon\n", "9:19", "no picture named 'moon'"},
        {kHead + "at 1s\nset music texture=sky\n", "9:11", "volume layer 'music' has no texture"},
        {kHead + "at 1s\nset ball alpha=1\n", "9:10", "blob 'ball' has no alpha"},
        {kHead + "at 1s\nset title yloop=1s\n", "9:11", "sprite 'title' has no yloop"},
        {kHead + "at 1s\nset title blend=yes\n", "9:17", "none of on, off, alpha, add, multiply, screen"},
        {kHead + "at 1s\nset title rect=0,0,128\n", "9:16", "four numbers"},
        {kHead + "at 1s\nset title rect=0,0,x,128\n", "9:20", "bad number 'x'"},
        {kHead + "at 1s\nset title units=2x2\n", "9:11", "units= goes with rect="},
        {kHead + "at 1s\nset title rect=0,0,1,1 units=0x2\n", "9:30", "both above 0"},
        {kHead + "at 1s\nset title alpha=1e3\n", "9:17", "bad number '1e3'"},
        {kHead + "at 1s\nset title alpha=2000000\n", "9:17", "out of range"},
        {kHead + "at 1s\nkeys title 1s=0\n", "9:6", "needs LAYER.PROPERTY"},
        {kHead + "at 1s\nkeys title.volume 1s=0\n", "9:12", "sprite 'title' has no property 'volume' (it has scale, rotation, alpha, x, y, red, green, blue, xscale, yscale)"},
        {kHead + "at 1s\nkeys title.alpha\n", "9:17", "at least one key"},
        {kHead + "at 1s\nkeys title.alpha 2s=0 1s=1\n", "9:23", "keys go in time order"},
        {kHead + "at 1s\nkeys title.alpha 2s\n", "9:18", "a key is TIME=VALUE"},
        {kHead + "at 1s\nkeys title.alpha 2=1\n", "9:18", "bad time '2'"},
        {kHead + "at 1s\nsine title.alpha amplitude=1 offset=0\n", "9:38", "missing operand frequency="},
        {kHead + "at 1s\nput title\n", "9:10", "put is missing operand slot="},
        {kHead + "at 1s\nput title slot=middle\n", "9:16", "no slot named 'middle'"},
        {kHead + "at 1s\nclear middle\n", "9:7", "no slot named 'middle'"},
        {kHead + "at 1s\nclear back now=1\n", "9:12", "unknown operand 'now'"},
        {"show length=10s\nsprite a=1\n", "2:8", "sprite needs the layer's name"},
        {"show=1\n", "1:1", "starts with its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShowModel model;
        ShowError error;
        // A show read without a fault ends the test here, as there would be no error to compare.
        ASSERT_FALSE(read(c.text, model, error));
        EXPECT_EQ(std::to_string(error.line) + ":" + std::to_string(error.column), c.where) << error.message;
        // Matches a part of the message, so its wording can grow around that part without touching
        // the table.
        EXPECT_THAT(error.message, HasSubstr(c.says)) << error.message;
    }
}

// Reads one show with a declaration of each sort, including a comment line, a trailing comment and
// a path with a space in it.
TEST(ShowReader, DeclarationsResolveNamesSlotsAndPaths) {
    const std::string text =
        "# a comment line\n"
        "show length=20.5s music=\"sound/m.mp3\"   # trailing comment\n"
        "picture sky builtin=gradient\n"
        "picture sun file=\"pics/sun.vtx\" wrap=clamp filter=nearest\n"
        "picture abs file=\"/tmp/x.PNG\"\n"
        "picture pack file=\"a b.vq\"\n"
        "stack slots=8\n"
        "slot back index=2\n"
        "slot front\n"
        "slot top index=7\n"
        "sprite title\n"
        "blob ball\n"
        "volume music\n";
    ShowModel model;
    ShowError error;
    ASSERT_TRUE(read(text, model, error, "shows")) << error.message;
    EXPECT_EQ(model.lengthMs, 20500);
    // The folder is given as "shows", without a slash at its end; the reader adds the one between
    // them.
    EXPECT_EQ(model.musicPath, "shows/sound/m.mp3");
    ASSERT_EQ(model.pictures.size(), 4u);
    EXPECT_EQ(model.pictures[0].file, PictureFile::None);
    EXPECT_EQ(model.pictures[0].builtin, BuiltinPicture::Gradient);
    // sky sets neither operand, so these are the values a built-in picture starts with. sun,
    // below, shows the set ones: nearest is 0 and clamp is 2.
    EXPECT_EQ(model.pictures[0].filter, 1);
    EXPECT_EQ(model.pictures[0].wrap, 1);
    EXPECT_EQ(model.pictures[1].file, PictureFile::Program);
    EXPECT_EQ(model.pictures[1].path, "shows/pics/sun.vtx");
    EXPECT_EQ(model.pictures[1].filter, 0);
    EXPECT_EQ(model.pictures[1].wrap, 2);
    EXPECT_EQ(model.pictures[2].file, PictureFile::Png);
    // An absolute path is left as it is, without the folder. The ending is recognised in capitals
    // too.
    EXPECT_EQ(model.pictures[2].path, "/tmp/x.PNG");
    EXPECT_EQ(model.pictures[3].file, PictureFile::Packed);
    // Holds the paths of pictures that come from files, in the order declared; the built-in sky
    // adds nothing.
    EXPECT_EQ(model.files, (std::vector<std::string>{"shows/pics/sun.vtx", "/tmp/x.PNG", "shows/a b.vq"}));
    // Comes from stack slots=8, not from the three slots declared, which leave gaps.
    EXPECT_EQ(model.slotCount, 8);
    ASSERT_EQ(model.slots.size(), 3u);
    EXPECT_EQ(model.slots[0].index, 2);
    // front gives no index, so it takes the one after back's: 2 + 1 = 3.
    EXPECT_EQ(model.slots[1].index, 3);
    EXPECT_EQ(model.slots[2].index, 7);
    // Sprites, blobs and volumes share one list in the order declared, so a layer's position is
    // its number whatever its kind.
    ASSERT_EQ(model.layers.size(), 3u);
    EXPECT_EQ(model.layers[1].kind, LayerKind::Blob);
    EXPECT_EQ(model.layers[2].kind, LayerKind::Volume);

    // Without a stack statement, the stack ends with the last slot.
    ASSERT_TRUE(read("show length=1s\nslot a index=4\n", model, error)) << error.message;
    // The highest index is 4, so there are 5 slots. The model still held 8 from the show before,
    // so this also checks that reading again replaces the old count.
    EXPECT_EQ(model.slotCount, 5);
}

// Key times are written as times of the show but stored from the layer's start. With start=10.2s,
// a key at 11500ms is stored as 11500 - 10200 = 1300. A y property under yloop is the exception
// and keeps the written times.
TEST(ShowReader, KeyTimesAreShowTimesConvertedToTheLayersClock) {
    const std::string text = kHead +
                             "at 0s\n"
                             "keys title.scale 0s=0.1 1s=8 1s=9\n"
                             "at 10.2s\n"
                             "set ball start=10.2s yloop=0.4s\n"
                             "keys ball.x 10.2s=-8 11500ms=2\n"
                             "keys ball.y 10.2s=-1 10.25s=-1.5\n"
                             "at 12s\n"
                             "set music start=12s\n"
                             "keys music.volume 12s=1 14s=0\n"
                             "sine title.alpha amplitude=0.5 offset=.5 frequency=0.25\n"
                             "set title rect=-256,-176,640,480 blend=on alpha=0.5 texture=sky\n"
                             "put music slot=front\n"
                             "clear back\n";
    ShowModel model;
    ShowError error;
    ASSERT_TRUE(read(text, model, error)) << error.message;
    ASSERT_EQ(model.events.size(), 3u);
    const auto& first = model.events[0].actions[0].track;
    // title has no start= at this point, so its times are unchanged. Two keys at the same time are
    // allowed and both are kept in the order written; only a step back in time is refused.
    EXPECT_EQ(first.times, (std::vector<int32_t>{0, 1000, 1000}));
    EXPECT_EQ(first.values, (std::vector<float>{0.1f, 8.0f, 9.0f}));
    const auto& blob = model.events[1].actions;
    // Two actions from the set and one from each keys statement. The start comes first, ahead of
    // the keys that are counted from it.
    ASSERT_EQ(blob.size(), 4u);
    EXPECT_EQ(blob[0].kind, ShowAction::Kind::Start);
    EXPECT_EQ(blob[1].kind, ShowAction::Kind::YLoop);
    EXPECT_EQ(blob[1].time, 400);
    EXPECT_EQ(blob[2].track.times, (std::vector<int32_t>{0, 1300})) << "x runs on the blob's clock";
    EXPECT_EQ(blob[3].track.times, (std::vector<int32_t>{10200, 10250})) << "a looped y keeps show times";
    const auto& last = model.events[2].actions;
    // One action each from set music, keys, sine, put and clear, and four from set title: texture,
    // rect, blend and alpha.
    ASSERT_EQ(last.size(), 9u);
    // music starts at 12s, so its keys at 12s and 14s become 0 and 2000.
    EXPECT_EQ(last[1].track.times, (std::vector<int32_t>{0, 2000}));
    EXPECT_EQ(last[2].track.kind, ShowTrack::Kind::Sine);
    // Written as .5: a number may leave out the digit before the point.
    EXPECT_FLOAT_EQ(last[2].track.offset, 0.5f);
    // set performs texture, rect, blend, then tracks, whatever the order written.
    EXPECT_EQ(last[3].kind, ShowAction::Kind::Texture);
    EXPECT_EQ(last[4].kind, ShowAction::Kind::Rect);
    // The array holds the four numbers of rect= first, then the units, so index 4 is the first of
    // the units.
    EXPECT_FLOAT_EQ(last[4].rect[0], -256.0f);
    EXPECT_FLOAT_EQ(last[4].rect[4], 128.0f) << "128x128 units unless said";
    EXPECT_EQ(last[5].kind, ShowAction::Kind::Blend);
    EXPECT_EQ(last[6].kind, ShowAction::Kind::Track);
    EXPECT_EQ(last[7].kind, ShowAction::Kind::Put);
    // front is the second slot declared and gives no index, so it is number 1; back, cleared next,
    // is 0.
    EXPECT_EQ(last[7].slot, 1);
    EXPECT_EQ(last[8].kind, ShowAction::Kind::Clear);
    EXPECT_EQ(last[8].slot, 0);
}

// Goes just past each limit and expects the message of that limit. Every text is otherwise a good
// show, or nothing but a comment, so that no other fault can be reported in its place.
TEST(ShowReader, CountsAreBoundedBeforeTheyGrow) {
    struct Case {
        std::string text;
        std::string says;
    };
    // The events need a long show: they run up to 100000ms, which has to lie before the end for
    // the count to be what refuses them.
    std::string pictures = "show length=1s\n", layers = "show length=1s\n", events = "show length=3600s\n";
    // These loops run up to and including the limit, which makes one more than is allowed: p0 to
    // p100 are 101 pictures.
    for (int i = 0; i <= kMaxShowPictures; ++i) pictures += "picture p" + std::to_string(i) + " builtin=vote\n";
    for (int i = 0; i <= kMaxShowLayers; ++i) layers += "sprite s" + std::to_string(i) + "\n";
    for (int i = 0; i <= kMaxShowEvents; ++i) events += "at " + std::to_string(i) + "ms\n";
    // Built on kHead because it needs the layer title. The keys are a millisecond apart, so they
    // are in order and well inside its 20 seconds.
    std::string keys = kHead + "at 0s\nkeys title.alpha";
    for (int i = 0; i <= kMaxShowKeys; ++i) keys.append(" ").append(std::to_string(i)).append("ms=1");
    const Case cases[] = {
        {pictures, "more than 100 pictures"},
        {layers, "more than 256 layers"},
        {events, "more than 100000 events"},
        {keys + "\n", "more than 4096 keys in one track"},
        {std::string(kMaxShowTextBytes + 1, '#'), "longer than 4 MiB"},
        {"show length=1s\npicture p file=\"" + std::string(kMaxShowPathBytes + 1, 'a') + ".png\"\n", "longer than 4096 bytes"},
        {"show length=1s\nsprite " + std::string(kMaxShowNameBytes + 1, 'a') + "\n", "longer than 64 bytes"},
    };
    for (const Case& c : cases) {
        ShowModel model;
        ShowError error;
        // An EXPECT, so one limit that fails does not keep the others from being tried.
        EXPECT_FALSE(read(c.text, model, error));
        EXPECT_THAT(error.message, HasSubstr(c.says)) << error.message;
    }
}

// Checks the two parsers and the formatter on their own, where a case is just a few characters.
TEST(ShowValues, TimesAndNumbers) {
    struct Time {
        const char* text;
        int32_t ms;  // -1: refused
    };
    // An hour is the longest time: 3600s is accepted and a millisecond more is refused. A point
    // needs digits after it but not before, so .5s is 500 and 1.s is an error. The unit is
    // required, and neither a sign nor an exponent is taken.
    for (const Time& t : {Time{"0s", 0}, Time{"10.2s", 10200}, Time{"0.025s", 25}, Time{".5s", 500}, Time{"46000ms", 46000},
                          Time{"3600s", 3600000}, Time{"3600.001s", -1}, Time{"1.s", -1}, Time{"s", -1}, Time{"-1s", -1},
                          Time{"1e3ms", -1}, Time{"10", -1}, Time{"1.0001s", -1}, Time{"ms", -1}}) {
        // Starts from a value that no case expects, so a parser that returned true without setting
        // it would be caught.
        int32_t ms = -7;
        std::string error;
        EXPECT_EQ(parseShowTime(t.text, ms, error), t.ms >= 0) << t.text;
        // Says nothing about what ms holds after a refusal; callers should go by the result.
        if (t.ms >= 0) {
            EXPECT_EQ(ms, t.ms) << t.text;
        }
    }
    // Whatever the formatter writes, the parser must read back to the same millisecond: 10200
    // becomes "10.2s" and then 10200 again.
    for (int32_t ms : {0, 1, 25, 10200, 46000, 3599999}) {
        int32_t back = -1;
        std::string error;
        ASSERT_TRUE(parseShowTime(formatShowTime(ms), back, error)) << formatShowTime(ms);
        EXPECT_EQ(back, ms);
    }
    EXPECT_EQ(formatShowTime(10200), "10.2s");
    // Less than a second is still written in seconds, with up to three decimals; zeros at the end
    // are dropped, as the 10.2s above shows.
    EXPECT_EQ(formatShowTime(25), "0.025s");
    double value = 0;
    std::string error;
    // Stricter than strtod, which would take +1, nan, inf and 0x10 and would stop partway through
    // 1..2 and 1,5.
    for (const char* bad : {"", "-", ".", "1..2", "+1", "nan", "inf", "0x10", "1,5"})
        EXPECT_FALSE(parseShowNumber(bad, value, error)) << bad;
    ASSERT_TRUE(parseShowNumber("-.25", value, error));
    // Exact comparison is fine here, because a quarter has an exact binary form.
    EXPECT_EQ(value, -0.25);
}

}  // namespace
