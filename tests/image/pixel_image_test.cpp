/*
 * Checks how PixelImage owns its buffer through allocate and release, and how composePixel lays
 * out a pixel word. Pointer and sizes must change together, so an empty image always reads as
 * null, 0 and 0.
 */
#include <gtest/gtest.h>

#include "image/PixelImage.h"

TEST(PixelImage, StartsEmpty) {
    PixelImage image;
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
}

TEST(PixelImage, AllocateSizesAndReleaseEmpties) {
    PixelImage image;
    image.allocate(3, 5);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 5);
    image.pixels[3 * 5 - 1] = 0xDEADBEEFu;  // the whole buffer is addressable

    image.allocate(7, 2);  // replaces the old buffer (a leak would fail this program)
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 2);
    image.pixels[13] = 1;

    image.release();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    image.release();  // nothing held: nothing happens
    EXPECT_EQ(image.pixels, nullptr);
}

// The first allocate gives the image something to lose. A zero or negative side must then drop
// that buffer and clear both sizes, even the side that was positive.
TEST(PixelImage, EmptySizesHoldNothing) {
    const int sizes[][2] = {{0, 4}, {4, 0}, {0, 0}, {-2, 3}};
    for (const auto& s : sizes) {
        PixelImage image;
        image.allocate(2, 2);
        image.allocate(s[0], s[1]);
        EXPECT_EQ(image.pixels, nullptr) << s[0] << " x " << s[1];
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
}

TEST(PixelImage, ComposesBlueGreenRedAlphaFromTheLowByte) {
    const uint32_t pixel = composePixel(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(pixel, 0x44112233u);
    // Looking at the word through a byte pointer shows its memory order, which matches these
    // expectations on a little-endian machine.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&pixel);
    EXPECT_EQ(bytes[0], 0x33);  // blue first in memory, as GL_BGRA reads it
    EXPECT_EQ(bytes[3], 0x44);
}
