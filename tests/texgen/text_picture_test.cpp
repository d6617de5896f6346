// Text pictures: sized to the text, white with the coverage as alpha, lines
// centred, every bound checked before anything is drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "texgen/TextPicture.h"

using ::testing::HasSubstr;

namespace {

// Makes small text pictures and reads their pixels back, so that layout is judged by where the
// coverage falls. make renders a request under a limit of 1 << 30 and reports any error, inkSpan
// reduces the pixels to a first and last lit column or row, and alphaAt takes the coverage from a
// pixel's top byte without checking x and y. Requests that must be refused go to makeTextPicture
// directly, since make counts a refusal as a failure.
uint32_t alphaAt(const PixelImage& image, int32_t x, int32_t y) { return image.pixels[y * image.width + x] >> 24; }

// The columns (or rows) holding any coverage: first and last, -1 for none.
void inkSpan(const PixelImage& image, bool columns, int32_t from, int32_t to, int32_t& first, int32_t& last) {
    // from and to bound the other axis: with columns true they are rows, while the scan still
    // covers the full width. last moves on at each lit line, so gaps between letters do not end
    // the span.
    first = last = -1;
    const int32_t count = columns ? image.width : image.height;
    for (int32_t i = 0; i < count; ++i) {
        bool lit = false;
        for (int32_t j = from; j < to && !lit; ++j) lit = (columns ? alphaAt(image, i, j) : alphaAt(image, j, i)) > 0;
        if (!lit) continue;
        if (first < 0) first = i;
        last = i;
    }
}

bool make(const TextPictureRequest& request, PixelImage& image) {
    std::string error;
    const bool made = makeTextPicture(request, uint64_t{1} << 30, image, error);
    EXPECT_TRUE(made) << error;
    // Handed back because a fatal assertion cannot stand in a function that returns a value;
    // callers that go on to read the pixels wrap the call in ASSERT_TRUE.
    return made;
}

}  // namespace

TEST(TextPicture, SizedToTheTextWhiteWithCoverageAsAlphaInsideAMargin) {
    PixelImage short_, long_;
    ASSERT_TRUE(make({"Velta", 0, 64, 400}, short_));
    ASSERT_TRUE(make({"Velta Velta", 0, 64, 400}, long_));
    // With a margin of 8 on each side, two words and a space take 2 * (w - 16) + space + 16 = 2 *
    // w - 16 + space, so the space alone lifts the width over this bound.
    EXPECT_GT(long_.width, short_.width * 2 - 16);
    EXPECT_EQ(long_.height, short_.height);
    // About the em tall, and not the 4:3 of a window.
    EXPECT_GE(short_.height, 48);
    EXPECT_LE(short_.height, 64 * 2);

    int32_t first = 0, last = 0;
    inkSpan(short_, true, 0, short_.height, first, last);
    const int32_t margin = 64 / 8;
    EXPECT_GE(first, margin);
    EXPECT_LE(last, short_.width - 1 - margin);
    EXPECT_LE(first, margin + 4);
    inkSpan(short_, false, 0, short_.width, first, last);
    EXPECT_GE(first, margin);
    EXPECT_LE(last, short_.height - 1 - margin);

    uint32_t full = 0, partial = 0;
    for (int32_t i = 0; i < short_.width * short_.height; ++i) {
        EXPECT_EQ(short_.pixels[i] & 0xFFFFFFu, 0xFFFFFFu) << i;
        const uint32_t alpha = short_.pixels[i] >> 24;
        full += alpha == 255;
        partial += alpha > 0 && alpha < 255;
    }
    EXPECT_GT(full, 500u);
    EXPECT_GT(partial, 50u);  // anti-aliased edges

    // Bold is wider and darker.
    PixelImage bold;
    ASSERT_TRUE(make({"Velta", 0, 64, 700}, bold));
    EXPECT_GT(bold.width, short_.width);
}

TEST(TextPicture, LinesStackAndEachIsCentred) {
    PixelImage one, two;
    ASSERT_TRUE(make({"WWWWWW", 0, 48, 400}, one));
    ASSERT_TRUE(make({"WWWWWW\nI", 0, 48, 400}, two));
    EXPECT_EQ(two.width, one.width);
    EXPECT_GT(two.height, one.height + 48);
    // The "I" of the second line sits in the middle of the picture.
    int32_t first = 0, last = 0;
    // Starting at one.height leaves out the W's, which would stretch the span across the picture.
    inkSpan(two, true, one.height, two.height, first, last);
    ASSERT_GE(first, 0);
    EXPECT_NEAR((first + last) / 2.0, two.width / 2.0, 3.0);
    // An empty line between them keeps its room.
    PixelImage gap;
    ASSERT_TRUE(make({"WWWWWW\n\nI", 0, 48, 400}, gap));
    EXPECT_GT(gap.height, two.height + 48);
}

TEST(TextPicture, BoundsAreCheckedBeforeAnythingIsDrawn) {
    struct Case {
        const char* name;
        TextPictureRequest request;
        uint64_t memoryLimit;
        const char* says;
    };
    // Length, line count and size sit just outside their ranges: 64 newlines make 65 lines, and
    // sizes 3 and 513 flank 4 to 512. The two texture rows keep within those ranges, so the
    // refusal comes from the pixel size: 21 lines at size 512 need about 10752 rows.
    const Case cases[] = {
        {"empty", {"", 0, 64, 400}, 1u << 30, "empty"},
        {"too long", {std::string(1025, 'a'), 0, 8, 400}, 1u << 30, "longer than 1024 bytes"},
        {"too many lines", {std::string(64, '\n'), 0, 8, 400}, 1u << 30, "more than 64 lines"},
        {"too small", {"a", 0, 3, 400}, 1u << 30, "size:"},
        {"too large", {"a", 0, 513, 400}, 1u << 30, "size:"},
        {"weight 0", {"a", 0, 64, 0}, 1u << 30, "weight:"},
        {"no such font", {"a", 7, 64, 400}, 1u << 30, "font:"},
        {"wider than a texture", {std::string(200, 'W'), 0, 512, 400}, 1u << 30, "over the largest texture of 4096"},
        {"taller than a texture", {std::string(20, '\n') + "W", 0, 512, 400}, 1u << 30, "over the largest texture"},
        {"over the memory limit", {"Velta", 0, 64, 400}, 1000, "over the memory limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage image;
        std::string error;
        EXPECT_FALSE(makeTextPicture(c.request, c.memoryLimit, image, error));
        EXPECT_THAT(error, HasSubstr(c.says)) << error;
        EXPECT_EQ(image.pixels, nullptr);
    }
    // At the bounds themselves, a picture is made.
    PixelImage image;
    EXPECT_TRUE(make({std::string(63, '\n') + "a", 0, 4, 1000}, image));
    int32_t width = 0, height = 0;
    std::string error;
    // The opposite ends, size 512 and weight 1, are only measured, which takes no memory limit and
    // makes no pixels.
    EXPECT_TRUE(measureTextPicture({"Velta", 6, 512, 1}, width, height, error)) << error;
}
