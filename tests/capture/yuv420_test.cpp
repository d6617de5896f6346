// The writer thread's colour conversion: BT.601 studio range, chroma the
// mean of each 2 x 2 block, planes in Y, U, V order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture/Yuv420.h"

namespace {

struct Bgr {
    uint8_t b, g, r;
};

TEST(CaptureYuv420, PrimaryColoursGetTheirStudioRangeValues) {
    struct Case {
        Bgr colour;
        int y, u, v;
    };
    // BT.601's values for these colours, as ffmpeg converts them.
    const Case cases[] = {
        {{0, 0, 0}, 16, 128, 128},      {{255, 255, 255}, 235, 128, 128}, {{0, 0, 255}, 82, 90, 240},
        {{0, 255, 0}, 145, 54, 34},     {{255, 0, 0}, 41, 240, 110},      {{128, 128, 128}, 126, 128, 128},
        {{0, 255, 255}, 210, 16, 146},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bgra;
        for (int i = 0; i < 4; ++i) bgra.insert(bgra.end(), {c.colour.b, c.colour.g, c.colour.r, 0});
        std::vector<uint8_t> yuv;
        bgraToYuv420(bgra.data(), 2, 2, yuv);
        ASSERT_EQ(yuv.size(), 6u);
        const int r = c.colour.r, g = c.colour.g, b = c.colour.b;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(yuv[i], c.y, 1) << r << "," << g << "," << b;
        EXPECT_NEAR(yuv[4], c.u, 1) << r << "," << g << "," << b;
        EXPECT_NEAR(yuv[5], c.v, 1) << r << "," << g << "," << b;
    }
}

TEST(CaptureYuv420, PlanesFollowThePictureAndChromaIsTheBlocksMean) {
    // 4 x 2: a white and black left block (chroma neutral), a red right one;
    // the pixels' own luma in reading order.
    const std::vector<uint8_t> bgra = {
        255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0,  //
        0,   0,   0,   0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0,
    };
    std::vector<uint8_t> yuv = {1, 2, 3};  // whatever it held before
    bgraToYuv420(bgra.data(), 4, 2, yuv);
    const std::vector<uint8_t> want = {235, 16, 82, 82, 16, 235, 82, 82,  // Y, row by row
                                       128, 90,                            // U: left block, right block
                                       128, 240};                          // V
    EXPECT_EQ(yuv, want);
}

}  // namespace
