// Source operations: the documented examples, visiting order and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/texgen/LayerTesting.h"
#include "texgen/GenMath.h"
#include "texgen/SourceOps.h"

namespace {

// Each operation writes a small layer whose values are worked out again here from the formula,
// mostly to the exact bit. The expected values are therefore computed in double and narrowed to
// float at the same points, and rearranging a sum could change the last bit. For Plasma the order
// of the random draws matters as well, because each value takes the next draw and builds on values
// written before it. draw scales a 15-bit random number to 0..1.
double draw(int32_t r) { return r * static_cast<double>(genmath::inv32767); }

// Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while equal NaN patterns match. Both
// layers must have the same size, as only a's count is used.
bool identical(const GenLayer& a, const GenLayer& b) {
    for (int32_t i = 0; i < a.valueCount(); ++i)
        if (std::memcmp(&a.data[i], &b.data[i], sizeof(float)) != 0) return false;
    return true;
}

TEST(TexgenFill, SetsEveryValue) {
    auto layer = makeConstant(8, 4, -3.0f);
    Fill(*layer, 0.25f);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(layer->data[i], 0.25f);
}

TEST(TexgenPlasma, OneByOneGetsOnlyTheFirstDraw) {
    GenLayer layer(1, 1);
    Plasma(layer, 0, 0.5f);
    EXPECT_EQ(layer.data[0], static_cast<float>(draw(1)));
}

TEST(TexgenPlasma, TwoByTwoFollowsTheVisitingOrder) {
    // Seed 0 draws 1, 15626, 1883, 28980; smoothness 0 keeps amplitude 1.
    GenLayer layer(2, 2);
    // The order is (0,0), (1,1), (0,1), (1,0). Neighbours wrap, so at (1,1) all four corners are
    // the first value, and the later two each see both earlier values twice. Each draw is centred
    // by subtracting 0.5.
    Plasma(layer, 0, 0.0f);
    const float d00 = static_cast<float>(draw(1));
    const float d11 = static_cast<float>(0.25 * (4.0 * d00) + (draw(15626) - 0.5));
    const float d01 = static_cast<float>(0.25 * (static_cast<double>(d00) + d00 + d11 + d11) + (draw(1883) - 0.5));
    const float d10 = static_cast<float>(0.25 * (static_cast<double>(d11) + d11 + d00 + d00) + (draw(28980) - 0.5));
    EXPECT_EQ(layer.at(0, 0), d00);
    EXPECT_EQ(layer.at(1, 1), d11);
    EXPECT_EQ(layer.at(0, 1), d01);
    EXPECT_EQ(layer.at(1, 0), d10);
}

TEST(TexgenPlasma, WideLayerFinishesInOneDimensionWithoutDecay) {
    // 4 x 1: no square level; levels sx = 2 then 1 along the row, amplitude
    // f = 1/2^1 = 0.5 on both (smoothness byte 255).
    GenLayer layer(4, 1);
    Plasma(layer, 0, 1.0f);
    const float d0 = static_cast<float>(draw(1));
    const float d2 = static_cast<float>(0.5 * (static_cast<double>(d0) + d0) + 0.5 * (draw(15626) - 0.5));
    const float d1 = static_cast<float>(0.5 * (static_cast<double>(d2) + d0) + 0.5 * (draw(1883) - 0.5));
    // The right neighbour of column 3 wraps to column 0, hence d0 beside d2.
    const float d3 = static_cast<float>(0.5 * (static_cast<double>(d0) + d2) + 0.5 * (draw(28980) - 0.5));
    EXPECT_EQ(layer.data[0], d0);
    EXPECT_EQ(layer.data[1], d1);
    EXPECT_EQ(layer.data[2], d2);
    EXPECT_EQ(layer.data[3], d3);
}

TEST(TexgenPlasma, SameOperandsGiveBitIdenticalLayers) {
    for (auto size : {std::pair{64, 64}, std::pair{128, 32}, std::pair{1, 16}}) {
        // Different starting contents show that the result does not depend on what the layer held
        // before.
        auto a = makeConstant(size.first, size.second, 7.0f), b = makeConstant(size.first, size.second, -1.0f);
        Plasma(*a, 42, 0.3f);
        Plasma(*b, 42, 0.3f);
        EXPECT_TRUE(identical(*a, *b));
        for (int32_t i = 0; i < a->valueCount(); ++i) ASSERT_NE(a->data[i], 7.0f) << "value not written";
    }
}

TEST(TexgenCells, NoPointsGiveTheLargestDistance) {
    GenLayer layer(16, 8);
    Cells(layer, 3, 0, 0.0f);
    const float S = static_cast<float>(16.0 * 8 * 0.125);
    // With no point to measure, the distance is width + height = 24 on both axes as the formula
    // has it: S is 16, and sqrt(24 * 24 / 16) = 6.
    const float expected = static_cast<float>(std::sqrt(24.0 * 24.0 * (1.0 / S)));
    for (int32_t i = 0; i < layer.valueCount(); ++i) EXPECT_EQ(layer.data[i], expected);
}

TEST(TexgenCells, DistancesWrapInBothAxes) {
    GenLayer layer(32, 16);
    Cells(layer, 9, 1, 0.0f);
    int32_t px = -1, py = -1;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if (layer.at(x, y) == 0.0f) px = x, py = y;
    ASSERT_GE(px, 0) << "no point found";
    const double invS = 1.0 / static_cast<float>(32.0 * 16 * 0.125);
    // S is 32 * 16 / 8 = 64, so a neighbour one pixel away has the value sqrt(1/64) = 0.125.
    EXPECT_EQ(layer.at(px + 1, py), static_cast<float>(std::sqrt(invS)));
    // Wrapped distance is symmetric around the point in both directions.
    for (int32_t k = 1; k < 16; ++k) EXPECT_EQ(layer.at(px + k, py), layer.at(px - k, py)) << k;
    for (int32_t k = 1; k < 8; ++k) EXPECT_EQ(layer.at(px, py + k), layer.at(px, py - k)) << k;
}

TEST(TexgenCells, RowThroughThePointMeasuresAroundTheTorus) {
    GenLayer layer(32, 16);
    Cells(layer, 200, 1, 0.5f);
    int32_t px = -1, py = -1;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if (layer.at(x, y) == 0.0f) px = x, py = y;
    ASSERT_GE(px, 0);
    // Gain 0.5 halves S from 64 to 32, which raises every distance by a factor of sqrt(2).
    const double invS = 1.0 / static_cast<float>((1.0 - 0.5) * 32 * 16 * 0.125);
    for (int32_t x = 0; x < 32; ++x) {
        // The shorter way round counts: with the point at 30, column 1 is 29 away directly but 3
        // across the edge.
        const int32_t d = std::min(std::abs(x - px), 32 - std::abs(x - px));
        EXPECT_EQ(layer.at(x, py), static_cast<float>(std::sqrt(d * d * invS))) << x;
    }
}

TEST(TexgenRadial, MiddleJustBelowOneCornersZero) {
    GenLayer layer(256, 256);
    Radial(layer);
    // The centre lies between pixels at 127.5, so each middle pixel is 0.5 off on both axes: a
    // squared distance of 0.5 over the squared radius 127.5 * 127.5. Corners come to 1 - 2 = -1
    // and are held at 0.
    const float middle = static_cast<float>(1.0 - static_cast<double>(static_cast<float>(0.5 / (127.5 * 127.5))));
    for (auto [x, y] : {std::pair{127, 127}, std::pair{128, 127}, std::pair{127, 128}, std::pair{128, 128}}) {
        EXPECT_EQ(layer.at(x, y), middle);
        EXPECT_LT(layer.at(x, y), 1.0f);
    }
    for (auto [x, y] : {std::pair{0, 0}, std::pair{255, 0}, std::pair{0, 255}, std::pair{255, 255}})
        EXPECT_EQ(layer.at(x, y), 0.0f);
}

TEST(TexgenRadial, DiscIsRoundOnAWideLayer) {
    GenLayer layer(64, 16);
    Radial(layer);
    // Radius sqrt(31.5 * 7.5) ~ 15.4 pixels, also along the long axis:
    // 14.5 from the centre is lit, 16.5 is dark; every row is within reach.
    EXPECT_GT(layer.at(17, 7), 0.0f);
    // Column 15 is 16.5 from the centre: 272.25 is past the squared radius of 236.25, whereas
    // column 17 gives 210.25 and is inside.
    EXPECT_EQ(layer.at(15, 7), 0.0f);
    EXPECT_EQ(layer.at(48, 7), 0.0f);
    EXPECT_GT(layer.at(31, 0), 0.0f);
    EXPECT_EQ(layer.at(31, 0), layer.at(31, 15));
}

TEST(TexgenBitPattern, CellsOfSizeRepeatOverTheLayer) {
    // Byte n is cell row n and its lowest bit is the leftmost cell. With size 2, pixel (14, 14) is
    // cell (7, 7), the top bit of the last byte.
    const uint8_t pattern[8] = {0x01, 0x02, 0, 0, 0, 0, 0, 0x80};
    GenLayer layer(32, 32);
    BitPattern(layer, 2, pattern);
    EXPECT_EQ(layer.at(0, 0), 1.0f);
    EXPECT_EQ(layer.at(1, 1), 1.0f);
    EXPECT_EQ(layer.at(2, 0), 0.0f);
    EXPECT_EQ(layer.at(2, 2), 1.0f);   // row 1, bit 1
    EXPECT_EQ(layer.at(14, 14), 1.0f);  // row 7, bit 7
    EXPECT_EQ(layer.at(16, 16), 1.0f);  // repeats after 8 cells
    EXPECT_EQ(layer.at(0, 2), 0.0f);
}

TEST(TexgenBitPattern, SizeZeroUsesByteZeroBitZero) {
    // 0xFE has every bit set but the lowest, so a result of 0 shows that no other bit is read.
    for (uint8_t first : {0x01, 0xFE}) {
        const uint8_t pattern[8] = {first, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        GenLayer layer(8, 8);
        BitPattern(layer, 0, pattern);
        for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(layer.data[i], first & 1 ? 1.0f : 0.0f);
    }
}

TEST(TexgenRamp, DocumentedCases) {
    GenLayer layer(256, 4);
    Ramp(layer, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < layer.valueCount(); ++i) ASSERT_EQ(layer.data[i], 1.0f);
    // The start counts in half periods: 0 gives |2 * 0 - 1| = 1, and 1 gives |2 * 0.5 - 1| = 0.
    Ramp(layer, 1.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < layer.valueCount(); ++i) ASSERT_EQ(layer.data[i], 0.0f);
    // Largest step: eight periods of 32 pixels per row.
    const float step = 255 * genmath::inv4080;
    // The step is 1/16, or 1/32 of a period per pixel: column 8 is a quarter period in, |2 * 0.25
    // - 1| = 0.5, and column 16 is at the bottom.
    Ramp(layer, 0.0f, step, 0.0f);
    EXPECT_FLOAT_EQ(layer.at(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(layer.at(8, 0), 0.5f);
    EXPECT_NEAR(layer.at(16, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(layer.at(32, 0), 1.0f, 1e-6f);
    // Seven periods along, the rounding of the step may have grown, so the tolerance is wider
    // here.
    EXPECT_NEAR(layer.at(224, 3), 1.0f, 1e-5f);
    // The y step shifts each row's start.
    Ramp(layer, 0.0f, 0.0f, step);
    // Row 2 starts 2 * 1/16 * 0.5 = 1/16 of a period in, giving |1/8 - 1| = 0.875; the column does
    // not matter, as the x step is 0.
    EXPECT_FLOAT_EQ(layer.at(5, 2), static_cast<float>(std::fabs(2.0 * (2 * static_cast<double>(step) * 0.5) - 1.0)));
}

}  // namespace
