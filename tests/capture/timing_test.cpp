// Frame rates, frame times and capture paths.
#include <gtest/gtest.h>

#include <string>

#include "capture/FramePath.h"
#include "capture/FrameRate.h"

namespace {

// Every row is one text given to the parser. The accepted rates run from 1 to 1000 frames a
// second, both ends included, so 1001 and 2000/1 fail as too fast. Signs, decimals, trailing
// spaces, a missing half and a zero denominator are refused too.
TEST(CaptureFrameRate, ParsesWholeNumbersAndFractions) {
    struct Case {
        const char* text;
        bool ok;
        // Refused rows hold 0, 0 only as filler; the loop compares these fields just for accepted
        // texts.
        int64_t numerator, denominator;
    };
    const Case cases[] = {
        {"60", true, 60, 1},          {"1", true, 1, 1},           {"1000", true, 1000, 1},
        {"60000/1001", true, 60000, 1001}, {"24000/1001", true, 24000, 1001}, {"30/1", true, 30, 1},
        {"0", false, 0, 0},           {"1001", false, 0, 0},       {"1/2", false, 0, 0},  // below one a second
        {"2000/1", false, 0, 0},      {"", false, 0, 0},           {"60/", false, 0, 0},
        {"/60", false, 0, 0},         {"60/0", false, 0, 0},       {"-60", false, 0, 0},
        {"+60", false, 0, 0},         {"60.0", false, 0, 0},       {"60 ", false, 0, 0},
        {"1/2/3", false, 0, 0},       {"9999999999", false, 0, 0}, {"abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        FrameRate rate;
        // No accepted row yields 7 or 3, so a result the parser failed to store, or a write on
        // refusal, shows up.
        rate.numerator = 7;
        rate.denominator = 3;
        EXPECT_EQ(parseFrameRate(c.text, rate), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(rate.numerator, c.numerator) << c.text;
            EXPECT_EQ(rate.denominator, c.denominator) << c.text;
        } else {
            EXPECT_EQ(rate.numerator, 7) << "a refused rate must leave the old one: " << c.text;
        }
    }
}

TEST(CaptureFrameRate, FrameTimesAreFlooredMilliseconds) {
    const FrameRate sixty{60, 1};
    const FrameRate ntsc{60000, 1001};
    const FrameRate two{2, 1};
    EXPECT_EQ(frameTimeMs(0, sixty), 0);
    EXPECT_EQ(frameTimeMs(1, sixty), 16);    // 16.67
    EXPECT_EQ(frameTimeMs(2, sixty), 33);    // 33.33
    EXPECT_EQ(frameTimeMs(3, sixty), 50);
    // 2759 x 1000 / 60 is 45983.33, floored. Frame 2760 falls on 46000 exactly, which makes this
    // the last frame before that end.
    EXPECT_EQ(frameTimeMs(2759, sixty), 45983);
    EXPECT_EQ(frameTimeMs(1, ntsc), 16);     // 16.683
    EXPECT_EQ(frameTimeMs(30, ntsc), 500);   // 500.5
    EXPECT_EQ(frameTimeMs(60, ntsc), 1001);
    EXPECT_EQ(frameTimeMs(91, two), 45500);
}

TEST(CaptureFrameRate, FramesBeforeCountsFrameTimesBelowTheEnd) {
    // 1000/1 gives one frame per millisecond, and 7/3 puts frame 1 at 428.57 ms, floored to 428.
    const FrameRate rates[] = {{60, 1}, {2, 1}, {1, 1}, {60000, 1001}, {24000, 1001}, {1000, 1}, {7, 3}};
    for (const FrameRate& rate : rates) {
        // 16 and 17 straddle frame 1 at 60/1, whose floored time is 16: an end of 16 counts one
        // frame, an end of 17 counts two. An end of 0 counts none.
        for (int32_t end : {0, 1, 16, 17, 500, 1001, 45999, 46000, 46001}) {
            // Counting up from frame 0 gives the answer by definition: the first frame whose time
            // reaches the end has as its index the number of frames before it.
            int64_t expected = 0;
            while (frameTimeMs(expected, rate) < end) ++expected;
            EXPECT_EQ(framesBefore(end, rate), expected) << rate.numerator << "/" << rate.denominator << " " << end;
        }
    }
    // The end is exclusive: frame 2760 lands on 46000 itself, so frames 0 to 2759 are counted.
    EXPECT_EQ(framesBefore(46000, FrameRate{60, 1}), 2760);
    EXPECT_EQ(framesBefore(46000, FrameRate{2, 1}), 92);
}

TEST(CaptureFramePath, ClassifiesSequencesVideosAndStrayConversions) {
    struct Case {
        const char* path;
        FramePathKind kind;
        const char* frame7;  // the name of frame 7 for a sequence
    };
    // A sequence has one %d, plain or zero-padded with a single-digit width, and %% stands for a
    // literal percent sign.
    const Case cases[] = {
        {"frames/%05d.png", FramePathKind::Sequence, "frames/00007.png"},
        {"%d.png", FramePathKind::Sequence, "7.png"},
        {"f%0d.png", FramePathKind::Sequence, "f7.png"},
        {"out/%09d-x.png", FramePathKind::Sequence, "out/000000007-x.png"},
        {"100%%/%03d.png", FramePathKind::Sequence, "100%/007.png"},
        {"show.mp4", FramePathKind::Video, nullptr},
        {"dir/show.mkv", FramePathKind::Video, nullptr},
        // In a video's name '%' is an ordinary character, doubled or not.
        {"50%%.mp4", FramePathKind::Video, nullptr},
        {"50%.mp4", FramePathKind::Video, nullptr},
        {"%s %x.mkv", FramePathKind::Video, nullptr},
        {"show%", FramePathKind::Video, nullptr},
        {"F.png", FramePathKind::Video, nullptr},  // one picture, by ffmpeg
        {"%s.png", FramePathKind::Invalid, nullptr},
        {"%n.png", FramePathKind::Invalid, nullptr},
        {"%5d.png", FramePathKind::Invalid, nullptr},   // space padding: not a frame number we write
        {"%010d.png", FramePathKind::Invalid, nullptr},
        {"%d-%d.png", FramePathKind::Invalid, nullptr},
        {"%05d%s.png", FramePathKind::Invalid, nullptr},
        {"%x.png", FramePathKind::Invalid, nullptr},
        {"%s-%d.mp4", FramePathKind::Invalid, nullptr},
        {"50%.png", FramePathKind::Invalid, nullptr},  // a PNG name's '%' starts a frame number
        {"100%%.PNG", FramePathKind::Invalid, nullptr},
        {"%ld.png", FramePathKind::Invalid, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh pattern for each row keeps one path's result from reaching the next.
        FramePattern pattern;
        EXPECT_EQ(classifyFramePath(c.path, pattern), c.kind) << c.path;
        // The pattern is used only for sequences, after the classification above has filled it.
        if (c.frame7) {
            EXPECT_EQ(framePathFor(pattern, 7), c.frame7) << c.path;
        }
    }
}

TEST(CaptureFramePath, NumbersWiderThanThePaddingAreWrittenWhole) {
    FramePattern pattern;
    // The lines below need the filled pattern, so a failure here ends the test.
    ASSERT_EQ(classifyFramePath("%03d.png", pattern), FramePathKind::Sequence);
    EXPECT_EQ(framePathFor(pattern, 0), "000.png");
    // The 3 in %03d is a minimum width, so five digits are not cut.
    EXPECT_EQ(framePathFor(pattern, 12345), "12345.png");
}

}  // namespace
