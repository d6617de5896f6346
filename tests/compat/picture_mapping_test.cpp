// The one mapping from the show's 640 x 480 picture units to a target of any
// size: uniform scale, centred, bars around it.
#include <gtest/gtest.h>

#include <climits>

#include "compat/PictureMapping.h"

namespace {

using compat::PictureMapping;
using compat::PixelRect;

TEST(PictureMapping, WhereTheWholePictureLands) {
    struct Case {
        int width, height;
        PixelRect picture;
        int bars;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}, 0},         // the show's own size: nothing moves
        {1280, 960, {0, 0, 1280, 960}, 0},       // 4:3 fills
        {1920, 1080, {240, 0, 1440, 1080}, 2},   // wide: bars left and right
        {3840, 2160, {480, 0, 2880, 2160}, 2},
        {1280, 1024, {0, 32, 1280, 960}, 2},     // tall: bars below and above
        {641, 480, {0, 0, 640, 480}, 1},         // one spare column goes right
        {2, 2, {0, 0, 2, 2}, 0},                 // 2 x 1.5 rounds up to 2
        {320, 240, {0, 0, 320, 240}, 0},         // smaller than the picture
        {1000, 1000, {0, 125, 1000, 750}, 2},
    };
    for (const Case& c : cases) {
        const PictureMapping mapping(c.width, c.height);
        EXPECT_EQ(mapping.picture(), c.picture) << c.width << "x" << c.height;
        PixelRect bars[4];
        const int count = mapping.bars(bars);
        EXPECT_EQ(count, c.bars) << c.width << "x" << c.height;
        // The bars and the picture tile the target exactly.
        int64_t area = static_cast<int64_t>(c.picture.width) * c.picture.height;
        for (int i = 0; i < count; ++i) {
            area += static_cast<int64_t>(bars[i].width) * bars[i].height;
            EXPECT_GT(bars[i].width, 0);
            EXPECT_GT(bars[i].height, 0);
        }
        EXPECT_EQ(area, static_cast<int64_t>(c.width) * c.height) << c.width << "x" << c.height;
        EXPECT_EQ(mapping.fillsTarget(), c.bars == 0) << c.width << "x" << c.height;
    }
}

TEST(PictureMapping, ViewportsScaleAndMoveWithThePicture) {
    struct Case {
        int width, height;
        PixelRect units, pixels;
    };
    const Case cases[] = {
        {640, 480, {10, 20, 300, 200}, {10, 20, 300, 200}},
        {640, 480, {-50, -7, 700, 500}, {-50, -7, 700, 500}},     // past the edges stays as asked
        {1920, 1080, {0, 0, 640, 480}, {240, 0, 1440, 1080}},
        {1920, 1080, {320, 240, 320, 240}, {960, 540, 720, 540}},
        {1920, 1080, {1, 1, 1, 1}, {242, 2, 3, 3}},              // edges 2.25 -> 2, 4.5 -> 5 (half up)
        {1280, 960, {-640, 0, 640, 480}, {-1280, 0, 1280, 960}},  // the slide-in from the left
        {1280, 960, {0, 0, -10, 5}, {0, 0, -20, 10}},             // a negative size stays negative (GL refuses it)
    };
    for (const Case& c : cases) {
        const PixelRect got = PictureMapping(c.width, c.height).map(c.units.x, c.units.y, c.units.width, c.units.height);
        EXPECT_EQ(got, c.pixels) << c.width << "x" << c.height << " (" << c.units.x << ", " << c.units.y << ", "
                                 << c.units.width << ", " << c.units.height << ") -> (" << got.x << ", " << got.y
                                 << ", " << got.width << ", " << got.height << ")";
    }
}

TEST(PictureMapping, NeighboursShareTheirEdge) {
    // Two viewports side by side in the picture stay side by side at any
    // scale: no gap, no overlap.
    for (int width : {641, 777, 1366, 1920, 2561, 3840}) {
        const PictureMapping mapping(width, 1080);
        for (int split = 0; split <= 640; split += 7) {
            const PixelRect left = mapping.map(0, 0, split, 480);
            const PixelRect right = mapping.map(split, 0, 640 - split, 480);
            EXPECT_EQ(left.x + left.width, right.x) << width << " split " << split;
            EXPECT_EQ(right.x + right.width, mapping.picture().x + mapping.picture().width) << width;
        }
    }
}

TEST(PictureMapping, HugeViewportsSaturate) {
    const PixelRect got = PictureMapping(3840, 2160).map(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(got.x, INT_MAX);
    EXPECT_EQ(got.y, INT_MIN);
}

}  // namespace
