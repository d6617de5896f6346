// Warps and filters: the sampler, box blurs, the sloped blur, convolution and
// the in-place zoom blur.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/texgen/LayerTesting.h"
#include "texgen/FilterOps.h"
#include "texgen/GenMath.h"
#include "texgen/Sampler.h"
#include "texgen/WarpOps.h"

namespace {

void expectSame(const GenLayer& actual, const GenLayer& expected, float tolerance = 0.0f) {
    ASSERT_EQ(actual.width, expected.width);
    for (int32_t y = 0; y < actual.height; ++y)
        for (int32_t x = 0; x < actual.width; ++x)
            ASSERT_NEAR(actual.at(x, y), expected.at(x, y), tolerance) << "at (" << x << ", " << y << ")";
}

// Mean of 2r+1 wrapped values along a row or column, summed directly.
std::unique_ptr<GenLayer> bruteBox(const GenLayer& src, int32_t radius, bool alongRows) {
    const float k = 1.0f / static_cast<float>(2 * radius + 1);
    return makeLayer(src.width, src.height, [&](int32_t x, int32_t y) {
        double sum = 0;
        for (int32_t t = -radius; t <= radius; ++t) sum += alongRows ? src.at(x + t, y) : src.at(x, y + t);
        return static_cast<float>(sum * k);
    });
}

TEST(TexgenSampler, IntegerPositionsArePixels) {
    auto src = makeLayer(8, 4, patternValue);
    EXPECT_EQ(sampleBilinear(*src, 3.0f, 2.0f), src->at(3, 2));
    EXPECT_EQ(sampleBilinear(*src, 11.0f, 6.0f), src->at(3, 2));  // wraps
}

TEST(TexgenSampler, PastTheRightEdgeBlendsWithTheFirstColumn) {
    auto src = makeLayer(16, 4, [](int32_t x, int32_t) { return x == 0 ? 2.0f : x == 15 ? 6.0f : -100.0f; });
    EXPECT_EQ(sampleBilinear(*src, 15.5f, 0.0f), 4.0);
}

TEST(TexgenSampler, NegativeAndNonFinitePositionsStayInside) {
    auto src = makeLayer(4, 4, patternValue);
    // -0.5 truncates to 0: pixels 0 and 1 with weights 1.5 and -0.5.
    EXPECT_DOUBLE_EQ(sampleBilinear(*src, -0.5f, 0.0f), 1.5 * src->at(0, 0) - 0.5 * src->at(1, 0));
    const float inf = std::numeric_limits<float>::infinity();
    for (float u : {inf, -inf, std::nanf(""), 3e38f, -3e38f}) (void)sampleBilinear(*src, u, u);
    EXPECT_EQ(sampleBilinear(*src, 1e9f, 0.0f), src->at(0, 0));  // 1e9 is a multiple of 4
}

TEST(TexgenSampler, WholePixelShortcutIsBitIdentical) {
    // Signed zeros, infinities and NaN among the neighbours: the shortcut
    // used for zero displacement must give exactly the general sum.
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {-0.0f, 0.0f, inf, -inf, std::nanf(""), -3.0f, 2.5f, -0.0f, 1e-40f};
    auto layer = makeLayer(8, 4, [&](int32_t x, int32_t y) { return values[(x * 5 + y * 3) % 9]; });
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const double general = sampleBilinear(*layer, static_cast<float>(x), static_cast<float>(y));
            const double shortcut = samplePixel(*layer, x, y);
            EXPECT_EQ(std::memcmp(&general, &shortcut, sizeof(double)), 0) << x << "," << y << ": " << general << " vs " << shortcut;
        }
    }
    // Displace takes the shortcut for zero offsets; a tiny offset takes the general path.
    auto zero = makeConstant(8, 4, 0.0f), negativeZero = makeConstant(8, 4, -0.0f);
    GenLayer viaShortcut(8, 4), viaSampler(8, 4);
    Displace(viaShortcut, *layer, *zero, *negativeZero, 1.0f);
    for (int32_t i = 0; i < 32; ++i) {
        const float expected = static_cast<float>(sampleBilinear(*layer, static_cast<float>(i % 8), static_cast<float>(i / 8)));
        EXPECT_EQ(std::memcmp(&viaShortcut.data[i], &expected, sizeof(float)), 0) << i;
    }
}

TEST(TexgenBoxBlur, RadiusZeroCopiesAndConstantStaysConstant) {
    auto src = makeLayer(16, 8, patternValue);
    GenLayer dst(16, 8);
    BlurX(dst, *src, 0);
    expectSame(dst, *src);
    BlurY(dst, *src, 0);
    expectSame(dst, *src);
    auto constant = makeConstant(16, 8, 0.75f);
    BlurX(dst, *constant, 5);
    expectSame(dst, *constant, 1e-6f);
    BlurY(dst, *constant, 5);
    expectSame(dst, *constant, 1e-6f);
}

TEST(TexgenBoxBlur, MatchesDirectSumsAtEveryRadius) {
    // Whole-number values keep every sum exact, so the running sum must agree bit for bit.
    auto src = makeLayer(16, 8, patternValue);
    GenLayer dst(16, 8);
    for (int32_t radius : {1, 3, 7, 8, 20, 255}) {
        BlurX(dst, *src, radius);
        expectSame(dst, *bruteBox(*src, radius, true));
        BlurY(dst, *src, radius);
        expectSame(dst, *bruteBox(*src, radius, false));
    }
}

TEST(TexgenBlurAngle, FlatAnglesAreBlurX) {
    auto src = makeLayer(32, 16, patternValue);
    GenLayer expected(32, 16), dst(32, 16);
    BlurX(expected, *src, 4);
    for (uint8_t angle : {0, 255}) {
        BlurAngle(dst, *src, 4, static_cast<float>(angle) * genmath::angleDegreesPerByte);
        expectSame(dst, expected);
    }
}

TEST(TexgenBlurAngle, EveryValueWrittenOnceAndConstantKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto constant = makeConstant(32, 16, 0.5f);
    for (uint8_t angle : {10, 63, 64, 100, 128, 200}) {
        auto dst = makeConstant(32, 16, nan);
        BlurAngle(*dst, *constant, 3, static_cast<float>(angle) * genmath::angleDegreesPerByte);
        for (int32_t i = 0; i < dst->valueCount(); ++i)
            ASSERT_NEAR(dst->data[i], 0.5f, 1e-6f) << "angle byte " << int(angle) << " value " << i;
    }
}

TEST(TexgenBlurAngle, SteepLineFollowsColumns) {
    // Byte 128 is -89.6 degrees: nearly vertical, so a layer constant along
    // each column stays close to itself (the line drifts 0.007 px per row);
    // a horizontal blur would give about 0.4 to 0.6 everywhere.
    auto src = makeLayer(16, 16, [](int32_t x, int32_t) { return static_cast<float>(x % 2); });
    GenLayer dst(16, 16);
    BlurAngle(dst, *src, 2, 128 * genmath::angleDegreesPerByte);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_NEAR(dst.at(x, y), src->at(x, y), 0.15f) << x << "," << y;
}

TEST(TexgenConvolve, IdentityCopiesAndUpperWeightTakesTheRowAbove) {
    auto src = makeLayer(8, 4, patternValue);
    GenLayer dst(8, 4);
    const float identity[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    Convolve3x3(dst, *src, identity);
    expectSame(dst, *src);
    const float above[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    Convolve3x3(dst, *src, above);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, y), src->at(x, y == 0 ? 3 : y - 1));
    const float left[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    Convolve3x3(dst, *src, left);
    EXPECT_EQ(dst.at(0, 2), src->at(7, 2));
}

TEST(TexgenWarp, ZeroAmountsCopyTheSource) {
    auto src = makeLayer(16, 8, patternValue);
    auto zero = makeConstant(16, 8, 0.0f);
    GenLayer dst(16, 8);
    SineWarp(dst, *src, 3, 2, 0.0f, 0.0f, 0.5f, 0.25f);
    expectSame(dst, *src);
    SineWarp(dst, *src, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f);
    expectSame(dst, *src);
    Displace(dst, *src, *src, *src, 0.0f);
    expectSame(dst, *src);
    Lookup(dst, *src, *zero, *zero);
    for (int32_t i = 0; i < dst.valueCount(); ++i) ASSERT_EQ(dst.data[i], src->at(0, 0));
}

TEST(TexgenWarp, DisplaceByTwoPixelsWithStrengthByteTwo) {
    auto src = makeLayer(256, 4, [](int32_t x, int32_t y) { return static_cast<float>(x + 1000 * y); });
    auto one = makeConstant(256, 4, 1.0f), zero = makeConstant(256, 4, 0.0f);
    GenLayer dst(256, 4);
    Displace(dst, *src, *one, *zero, genmath::fraction(2));
    EXPECT_NEAR(dst.at(10, 1), src->at(12, 1), 1e-3f);
    EXPECT_NEAR(dst.at(253, 2), src->at(255, 2), 1e-3f);
}

TEST(TexgenWarp, SineWarpStaysInsideAtFullAmplitude) {
    auto src = makeLayer(32, 32, patternValue);
    GenLayer dst(32, 32);
    SineWarp(dst, *src, 7, 5, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < dst.valueCount(); ++i) {
        ASSERT_GE(dst.data[i], -1e-3f);
        ASSERT_LE(dst.data[i], 16.001f);
    }
    // A one-pixel-wide layer divides by w - 1 = 0: values are NaN, never a trap or a hang.
    auto thin = makeConstant(1, 4, 1.0f);
    GenLayer out(1, 4);
    SineWarp(out, *thin, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(std::isnan(out.data[0]));
}

TEST(TexgenZoomBlur, NoMixOrNoPullLeavesTheLayer) {
    auto layer = makeLayer(16, 16, patternValue);
    ZoomBlur(*layer, 0.5f, 0.5f, 0.0f, 1.0f);
    expectSame(*layer, *makeLayer(16, 16, patternValue));
    ZoomBlur(*layer, 0.5f, 0.5f, 1.0f, 0.0f);
    expectSame(*layer, *makeLayer(16, 16, patternValue));
}

TEST(TexgenZoomBlur, CornerCentreSmearsTheCornerEverywhere) {
    // Centre bytes 255: only the first pass runs, outwards from the last
    // pixel; with full mix and pull every value becomes that pixel's.
    auto layer = makeLayer(16, 8, patternValue);
    const float corner = layer->at(15, 7);
    ZoomBlur(*layer, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < layer->valueCount(); ++i) ASSERT_EQ(layer->data[i], corner) << i;
}

TEST(TexgenZoomBlur, SmearAccumulatesAlongTheRay) {
    // Half pull, full mix, centre (0, 0): (2, 0) samples (1, 0), which was
    // already replaced by (0.5, 0) -> the smear compounds outwards.
    auto layer = makeLayer(8, 8, [](int32_t x, int32_t y) { return static_cast<float>(x + 10 * y); });
    ZoomBlur(*layer, 0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(layer->at(0, 0), 0.0f);
    EXPECT_EQ(layer->at(1, 0), 0.5f);   // sample at 0.5: halfway between 0 and its own old 1
    EXPECT_EQ(layer->at(2, 0), 0.5f);   // sample at (1, 0), already 0.5
}

}  // namespace
