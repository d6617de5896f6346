/*
 * Pins the pixels that fillGradient writes: six vertical bands of colour, each scaled across the
 * row from black at both edges to its brightest in the middle. The helpers paint an image with a
 * marker value, run the fill and split the resulting words into channels. Expected values are
 * exact integers, so a change in rounding or in the order of the arithmetic shows up here.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "image/Gradient.h"

namespace {

struct Rgb {
    int red, green, blue;
};

// Its top byte is not zero, while gradient pixels have alpha 0, so a written pixel cannot be
// mistaken for it.
constexpr uint32_t kSentinel = 0x5A5A5A5Au;

Rgb channels(uint32_t pixel) {
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

// An image filled with a sentinel first, so unwritten pixels show.
void gradient(PixelImage& image, int32_t width, int32_t height) {
    image.allocate(width, height);
    for (int32_t i = 0; i < width * height; ++i) image.pixels[i] = kSentinel;
    fillGradient(image);
}

uint32_t at(const PixelImage& image, int x, int y) { return image.pixels[x + y * image.width]; }

}  // namespace

TEST(Gradient, StatedPixelsOf32By32) {
    PixelImage image;
    gradient(image, 32, 32);
    for (int y = 0; y < 32; ++y) {
        EXPECT_EQ(at(image, 0, y), 0u) << "row " << y;
        EXPECT_EQ(at(image, 31, y), 0u) << "row " << y;
        EXPECT_EQ(at(image, 15, y), at(image, 16, y)) << "row " << y;
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(at(image, x, y) >> 24, 0u) << x << ", " << y;  // alpha 0
        }
    }
    struct Case {
        int x, y;
        Rgb want;
    };
    const Case cases[] = {
        {15, 0, {246, 184, 78}},
        {15, 16, {63, 0, 14}},  // first row of band 4
        // Row 15 truncates the double products, e.g. 13.999999999999998 -> 13.
        {3, 15, {13, 2, 2}},
    };
    for (const Case& c : cases) {
        const Rgb got = channels(at(image, c.x, c.y));
        EXPECT_EQ(got.red, c.want.red) << c.x << ", " << c.y;
        EXPECT_EQ(got.green, c.want.green) << c.x << ", " << c.y;
        EXPECT_EQ(got.blue, c.want.blue) << c.x << ", " << c.y;
    }
    // Row 15 is five sixths of the way from red 104 to 66, about 72.33. Column 6 scales that by
    // 12/31, exactly 28 on paper, but the double lands just below and truncates to 27. The others
    // likewise miss 56, 56 and 42; column 19 mirrors column 12.
    const int columns[] = {6, 12, 19, 22};
    const int reds[] = {27, 55, 55, 41};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(channels(at(image, columns[i], 15)).red, reds[i]) << "column " << columns[i];
    }
}

TEST(Gradient, BandsStartOnTheirColourAndEndBelowTheNext) {
    PixelImage image;
    gradient(image, 32, 32);
    // Column 15 scales by 30/31; the first rows of the bands (0, 5, 10, 16,
    // 21, 26) carry the band's start colour.
    const int firstRows[] = {0, 5, 10, 16, 21, 26};
    const Rgb starts[] = {{255, 191, 81}, {221, 216, 0}, {104, 69, 0}, {66, 0, 15}, {66, 53, 47}, {207, 43, 0}};
    for (int k = 0; k < 6; ++k) {
        const Rgb got = channels(at(image, 15, firstRows[k]));
        // Multiplying before dividing matters in integers, as 30 / 31 alone is 0. Band 2 gives 221
        // * 30 / 31 = 213, truncated like the pixel itself.
        EXPECT_EQ(got.red, starts[k].red * 30 / 31) << "band " << k + 1;
        EXPECT_EQ(got.green, starts[k].green * 30 / 31) << "band " << k + 1;
        EXPECT_EQ(got.blue, starts[k].blue * 30 / 31) << "band " << k + 1;
    }
}

TEST(Gradient, ShortImagesWriteEveryRow) {
    // With fewer rows than the six bands, some bands get no row at all, yet no row may be skipped.
    for (int32_t h = 1; h < 6; ++h) {
        PixelImage image;
    gradient(image, 4, h);
        for (int32_t i = 0; i < 4 * h; ++i) {
            EXPECT_NE(image.pixels[i], kSentinel) << "height " << h << " pixel " << i;
        }
    }
    // Height 1: the one row is in band 6 with e = 0, colour 207, 43, 0.
    PixelImage one;
    gradient(one, 32, 1);
    const Rgb got = channels(at(one, 15, 0));
    EXPECT_EQ(got.red, 200);  // truncate(207 * 30 / 31)
    EXPECT_EQ(got.green, 41);
    EXPECT_EQ(got.blue, 0);
}

TEST(Gradient, SingleColumnIsBlack) {
    PixelImage image;
    gradient(image, 1, 8);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(at(image, 0, y), 0u) << "row " << y;
}
