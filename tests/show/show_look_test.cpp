// The show language's look: colours, blend modes, aspect, the blob's morph
// and steadiness, the background and text pictures, read into the model, and
// every bad value an error at its place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "layers/BlendMode.h"
#include "show/LayerProperties.h"
#include "show/ShowReader.h"

using ::testing::HasSubstr;

namespace {

const std::string kHead =
    "show length=20s\n"
    "picture sky builtin=gradient\n"
    "slot back\n"
    "sprite title\n"
    "blob ball\n"
    "volume music\n"
    "at 0s\n";

// Looks the number up for a sprite. The test below also compares it with a blob's tracks, so it
// relies on both kinds sharing one number for a property such as red.
int32_t property(const char* name) { return findLayerProperty(name, LayerKind::Sprite); }

}  // namespace

// The column tells the kinds of fault apart. A bad value is reported where the value starts: in
// "set title colour=1,2,0" that is 18, after ten characters of "set title " and seven of
// "colour=". An operand the layer does not have is reported at its name, as with morph on a sprite
// at column 11. A fault inside a quoted string is reported at the character itself, so the
// backslash in "a\q" is at 18, two past the quote at 16.
TEST(ShowLook, BadValuesNameTheirPlace) {
    struct Case {
        std::string text;
        std::string where;  // "LINE:COLUMN"
        std::string says;
    };
    const std::string head = kHead;
    const Case cases[] = {
        {"show length=1s background=#12345\n", "1:27", "a colour is #RRGGBB or three numbers"},
        {"show length=1s background=#12345g\n", "1:27", "a colour is #RRGGBB"},
        {"show length=1s background=red\n", "1:27", "a colour is #RRGGBB"},
        {head + "set title colour=1,2,0\n", "8:18", "three numbers from 0 to 1"},
        {head + "set title colour=1,0\n", "8:18", "a colour is"},
        {head + "set title colour=1,0,0,1\n", "8:18", "a colour is"},
        {head + "set title colour=#ff0000 red=1\n", "8:26", "colour= and red= are both given"},
        {head + "set music colour=#ff0000\n", "8:11", "volume layer 'music' has no colour"},
        {head + "set title blend=glow\n", "8:17", "none of on, off, alpha, add, multiply, screen"},
        {head + "set title aspect=round\n", "8:18", "neither window nor picture"},
        {head + "set ball aspect=picture\n", "8:10", "blob 'ball' has no aspect"},
        {head + "set ball morph=0s\n", "8:16", "at least 1ms"},
        {head + "set ball morph=fast\n", "8:16", "morph: bad time"},
        {head + "set title morph=1s\n", "8:11", "sprite 'title' has no morph"},
        {head + "set ball steady=yes\n", "8:17", "neither on nor off"},
        {head + "set title steady=on\n", "8:11", "sprite 'title' has no steady"},
        {head + "keys ball.xscale 0s=1\n", "8:11", "has no property 'xscale'"},
        {"show length=1s\npicture t text=Hi\n", "2:16", "text is a quoted string"},
        {"show length=1s\npicture t text=\"\"\n", "2:16", "text picture: the text is empty"},
        {"show length=1s\npicture t text=\"" + std::string(1025, 'a') + "\"\n", "2:16", "longer than 1024 bytes"},
        {"show length=1s\npicture t text=\"" + [] {
             // 64 line breaks make 65 lines, one past the limit. Each is a backslash and an n in
             // the show's text, 128 bytes in all, so the limit of 1024 bytes does not refuse it
             // first.
             std::string lines;
             for (int i = 0; i < 64; ++i) lines += "\\n";
             return lines;
         }() + "\"\n", "2:16", "more than 64 lines"},
        {"show length=1s\npicture t text=\"Hi\" size=600\n", "2:26", "size: a whole number of pixels from 4 to 512"},
        {"show length=1s\npicture t text=\"Hi\" size=20.5\n", "2:26", "size: a whole number"},
        {"show length=1s\npicture t text=\"Hi\" weight=0\n", "2:28", "weight: a whole number from 1 to 1000"},
        {"show length=1s\npicture t text=\"Hi\" font=9\n", "2:26", "font: a font number from 0 to 6"},
        {"show length=1s\npicture t builtin=vote size=20\n", "2:24", "size= goes with text="},
        {"show length=1s\npicture t text=\"Hi\" file=\"a.png\"\n", "2:11", "needs exactly one of"},
        {"show length=1s\npicture t text=\"\xce\xb1\"\n", "2:17", "U+03B1) is not a Windows-1252 character"},
        {"show length=1s\npicture t text=\"a\\q\"\n", "2:18", "unknown escape \\q"},
    };
    for (const Case& c : cases) {
        // Cuts the trace short, because one of the cases holds a text of more than a thousand
        // characters.
        SCOPED_TRACE(c.text.substr(0, 120));
        ShowModel model;
        ShowError error;
        ASSERT_FALSE(readShow(c.text, "", model, &error));
        // Joins line and column into one string, so that a failure shows both at once in the form
        // used by the table.
        EXPECT_EQ(std::to_string(error.line) + ":" + std::to_string(error.column), c.where) << error.message;
        EXPECT_THAT(error.message, HasSubstr(c.says)) << error.message;
    }
}

TEST(ShowLook, TheLookReadsIntoTheModel) {
    // One show that uses each part of the look. Layers are numbered in the order declared, and the
    // slot does not count among them: title is 0, glow 1 and ball 2.
    const std::string text =
        "show length=20s background=#203040\n"
        "picture title text=\"Caf\xc3\xa9\\nbar\" font=5 size=48 weight=700\n"
        "slot back\n"
        "sprite title\n"
        "sprite glow\n"
        "blob ball\n"
        "at 0s\n"
        "set title texture=title blend=multiply aspect=picture colour=#ff8000 xscale=2\n"
        "set glow blend=on colour=0.5,0.25,1\n"
        "set ball steady=on morph=1.5s colour=#0000ff scale=0.5 rotation=45\n"
        "keys title.red 0s=0 1s=1\n";
    ShowModel model;
    ShowError error;
    ASSERT_TRUE(readShow(text, "", model, &error)) << error.message;
    // Each pair of hex digits is a byte divided by 255, so 0x20 is 32 / 255, about 0.125.
    EXPECT_FLOAT_EQ(model.background[0], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(model.background[1], 0x30 / 255.0f);
    EXPECT_FLOAT_EQ(model.background[2], 0x40 / 255.0f);
    const ShowPicture& picture = model.pictures[0];
    EXPECT_EQ(picture.file, PictureFile::Text);
    EXPECT_EQ(picture.text, "Caf\xe9\nbar");  // Windows-1252, the escape a new line
    EXPECT_EQ(picture.font, 5);
    EXPECT_EQ(picture.size, 48);
    EXPECT_EQ(picture.weight, 700);
    EXPECT_EQ(picture.wrap, 2);  // a title's edges are not repeated

    const auto& actions = model.events[0].actions;
    // Finds the nth action of a kind on a layer. nth is lowered only when kind and layer both
    // match, because && stops at the first false test. With none left it returns null, hence the
    // ASSERT_NE before a result is used.
    auto find = [&](ShowAction::Kind kind, int32_t layer, int32_t nth = 0) -> const ShowAction* {
        for (const ShowAction& action : actions)
            if (action.kind == kind && action.layer == layer && nth-- == 0) return &action;
        return nullptr;
    };
    ASSERT_NE(find(ShowAction::Kind::Blend, 0), nullptr);
    EXPECT_EQ(find(ShowAction::Kind::Blend, 0)->blendMode, static_cast<int32_t>(BlendMode::Multiply));
    // The show says blend=on for this layer, which is another way to write alpha.
    EXPECT_EQ(find(ShowAction::Kind::Blend, 1)->blendMode, static_cast<int32_t>(BlendMode::Alpha));
    ASSERT_NE(find(ShowAction::Kind::Aspect, 0), nullptr);
    EXPECT_TRUE(find(ShowAction::Kind::Aspect, 0)->on);
    ASSERT_NE(find(ShowAction::Kind::Morph, 2), nullptr);
    // Times are held in whole milliseconds: 1.5s becomes 1500.
    EXPECT_EQ(find(ShowAction::Kind::Morph, 2)->time, 1500);
    ASSERT_NE(find(ShowAction::Kind::Steady, 2), nullptr);
    EXPECT_TRUE(find(ShowAction::Kind::Steady, 2)->on);

    // colour= is three constant tracks: the sprite's and the blob's.
    struct Channel {
        int32_t layer;
        const char* name;
        float value;
    };
    // title's #ff8000 gives red 255 / 255, green 0x80 / 255 and blue 0, while glow gives its three
    // numbers directly. xscale stands here as an ordinary property that becomes the same sort of
    // track.
    const Channel channels[] = {{0, "red", 1.0f},  {0, "green", 0x80 / 255.0f}, {0, "blue", 0.0f},
                                {1, "red", 0.5f},  {1, "green", 0.25f},         {1, "blue", 1.0f},
                                {2, "red", 0.0f},  {2, "blue", 1.0f},           {0, "xscale", 2.0f}};
    for (const Channel& channel : channels) {
        SCOPED_TRACE(std::to_string(channel.layer) + " " + channel.name);
        bool found = false;
        // The keys statement also puts a track on title's red, so the track's kind has to be
        // checked along with its layer and property. The loop runs on after a match, so a second
        // constant track with another value would fail.
        for (const ShowAction& action : actions)
            if (action.kind == ShowAction::Kind::Track && action.layer == channel.layer &&
                action.property == property(channel.name) && action.track.kind == ShowTrack::Kind::Constant) {
                EXPECT_FLOAT_EQ(action.track.value, channel.value);
                found = true;
            }
        // Without this, a channel that had no track at all would pass, since the comparison above
        // would not run.
        EXPECT_TRUE(found);
    }
    // A morph in beats follows the music: 1b at 120 bpm is half a second.
    ShowModel beats;
    ASSERT_TRUE(readShow("show length=4s bpm=120\nblob ball\nat 0s\nset ball morph=1b\n", "", beats, &error))
        << error.message;
    // Guards the index below and shows that morph= alone adds no other action.
    ASSERT_EQ(beats.events[0].actions.size(), 1u);
    EXPECT_EQ(beats.events[0].actions[0].kind, ShowAction::Kind::Morph);
    // A beat at 120 bpm lasts 60000 / 120 = 500 milliseconds.
    EXPECT_EQ(beats.events[0].actions[0].time, 500);

    // Every default is the look before: a show that says nothing of it.
    ShowModel plain;
    ASSERT_TRUE(readShow("show length=1s\n", "", plain, &error));
    // Channels go no higher than 1, so a sum of 3 means that all three are 1: a white background.
    EXPECT_FLOAT_EQ(plain.background[0] + plain.background[1] + plain.background[2], 3.0f);
}
