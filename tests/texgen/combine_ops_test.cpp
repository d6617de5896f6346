// Combining and colour operations: per-position results, aliasing, edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/texgen/LayerTesting.h"
#include "texgen/ColourOps.h"
#include "texgen/CombineOps.h"
#include "texgen/GenMath.h"

namespace {

// These tests run the layer operations on tiny one-row layers and compare the results position by
// position. Each test builds its operands with values(), calls an operation that writes its result
// back into one or more of them, and checks the contents with expectValues() or a near comparison.
// Many tests call several operations on the same layers, so a later expectation depends on what
// the earlier calls left there.
const float nan = std::numeric_limits<float>::quiet_NaN();

// The layer is as wide as the list and one row high, so list index and data index are the same.
// The caller owns it.
std::unique_ptr<GenLayer> values(std::initializer_list<float> v) {
    auto layer = std::make_unique<GenLayer>(static_cast<int32_t>(v.size()), 1);
    std::copy(v.begin(), v.end(), layer->data);
    return layer;
}

// Compares exactly, without tolerance, and only as many positions as are listed.
void expectValues(const GenLayer& layer, std::initializer_list<float> expected) {
    int32_t i = 0;
    for (float e : expected) {
        // NaN is unequal even to itself, so an expected NaN needs its own test.
        if (std::isnan(e))
            EXPECT_TRUE(std::isnan(layer.data[i])) << "at " << i;
        else
            EXPECT_EQ(layer.data[i], e) << "at " << i;
        ++i;
    }
}

TEST(TexgenCombine, ArithmeticAndStrictComparisons) {
    auto dst = values({1, 2, -3, 0.5f}), src = values({4, -2, 1, 0.5f});
    Add(*dst, *src);
    expectValues(*dst, {5, 0, -2, 1});
    // Starts from the sum, so subtracting src must bring back the original dst exactly; Multiply
    // then relies on that.
    Subtract(*dst, *src);
    expectValues(*dst, {1, 2, -3, 0.5f});
    Multiply(*dst, *src);
    expectValues(*dst, {4, -4, -3, 0.25f});

    // A comparison with NaN is false, so the destination stays whichever side holds the NaN:
    // position 2 keeps its NaN, position 3 keeps its 2.
    auto a = values({1, 5, nan, 2}), b = values({3, 4, 1, nan});
    Max(*a, *b);
    expectValues(*a, {3, 5, nan, 2});
    auto c = values({1, 5, nan, 2});
    Min(*c, *b);
    expectValues(*c, {1, 4, nan, 2});
}

TEST(TexgenCombine, SameLayerAsBothOperands) {
    auto layer = values({1, -2.5f, 3});
    Add(*layer, *layer);
    expectValues(*layer, {2, -5, 6});
    Max(*layer, *layer);
    Min(*layer, *layer);
    expectValues(*layer, {2, -5, 6});
    Subtract(*layer, *layer);
    expectValues(*layer, {0, 0, 0});
}

TEST(TexgenCombine, Dot3UsesValuesFromBeforeTheWrite) {
    auto d = values({1, 2}), x = values({3, 4}), y = values({5, 6});
    // d = d*x + x*y + y*d, all read before d is written.
    Dot3(*d, *d, *x, *y, *x, *y, *d);
    // Position 0 is 3 + 15 + 5 = 23. Had d already been overwritten with 3 by the first product,
    // the last term would be 15 instead of 5.
    expectValues(*d, {1 * 3 + 3 * 5 + 5 * 1, 2 * 4 + 4 * 6 + 6 * 2});
}

TEST(TexgenCombine, MixAndMaskMixEnds) {
    auto dst = values({1, 2}), src = values({7, 9});
    // The fraction is the share of dst that is kept: 255 leaves dst alone, 0 replaces it with src.
    Mix(*dst, *src, genmath::fraction(255));
    expectValues(*dst, {1, 2});
    Mix(*dst, *src, genmath::fraction(0));
    expectValues(*dst, {7, 9});
    auto d2 = values({1, 2}), zero = values({0, 0}), one = values({1, 1});
    // The mask of ones goes first because it changes nothing, so the zero mask still starts from
    // {1, 2}.
    MaskMix(*d2, *src, *one);
    expectValues(*d2, {1, 2});
    MaskMix(*d2, *src, *zero);
    expectValues(*d2, {7, 9});
}

// One input colour, the three adjustments as bytes, and the expected colour; a tolerance of 0
// demands an exact match.
struct HsvCase {
    const char* name;
    float r, g, b;
    uint8_t hue, sat, value;
    float er, eg, eb;
    float tolerance;
};

TEST(TexgenHsvAdjust, Cases) {
    const float vf = genmath::fraction(165);
    const HsvCase cases[] = {
        {"identity", 0.2f, 0.6f, 0.4f, 0, 255, 255, 0.2f, 0.6f, 0.4f, 1e-6f},
        {"identity red max", 0.9f, 0.1f, 0.5f, 0, 255, 255, 0.9f, 0.1f, 0.5f, 1e-6f},
        {"red to green", 1, 0, 0, 85, 255, 255, 0, 1, 0, 1e-6f},
        {"green to blue", 0, 1, 0, 85, 255, 255, 0, 0, 1, 1e-6f},
        {"grey ignores hue and saturation", 0.5f, 0.5f, 0.5f, 171, 10, 165, 0.5f * vf, 0.5f * vf, 0.5f * vf, 0},
        {"black", 0, 0, 0, 100, 255, 255, 0, 0, 0, 0},
        {"negative max", -0.5f, -0.25f, -1, 50, 255, 165, -0.25f * vf, -0.25f * vf, -0.25f * vf, 1e-7f},
        {"desaturate", 1, 0, 0, 0, 0, 255, 1, 1, 1, 0},
        {"cyan through a full turn", 0, 1, 1, 255, 255, 255, 0, 1, 1, 1e-6f},
    };
    // Hue is added as part of a turn while saturation and value scale. Red with hue byte 85 moves
    // 85/255, a third of a turn, to green.
    for (const HsvCase& c : cases) {
        auto r = values({c.r}), g = values({c.g}), b = values({c.b});
        HsvAdjust(*r, *g, *b, genmath::fraction(c.hue), genmath::fraction(c.sat), genmath::fraction(c.value));
        EXPECT_NEAR(r->data[0], c.er, c.tolerance) << c.name;
        EXPECT_NEAR(g->data[0], c.eg, c.tolerance) << c.name;
        EXPECT_NEAR(b->data[0], c.eb, c.tolerance) << c.name;
    }
}

TEST(TexgenHsvAdjust, GreyIsExactlyMaxTimesValue) {
    auto r = values({0.3f}), g = values({0.3f}), b = values({0.3f});
    const float vf = genmath::fraction(165);
    HsvAdjust(*r, *g, *b, 0.5f, 0.5f, vf);
    // The product of two floats fits exactly in a double, so the cast is the only rounding and
    // exact comparison is fair.
    const float grey = static_cast<float>(0.3f * static_cast<double>(vf));
    expectValues(*r, {grey});
    expectValues(*g, {grey});
    expectValues(*b, {grey});
}

TEST(TexgenHsvAdjust, NonFiniteInputsStayDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    // Read by column: each position is one colour. Only position 2 has its results checked; the
    // others just have to run through.
    auto r = values({inf, nan, 1, inf}), g = values({inf, 0, nan, 0}), b = values({0, 0, 0, -inf});
    HsvAdjust(*r, *g, *b, 0.3f, 1.0f, 1.0f);  // must not trap under the sanitizers
    // (1, NaN, 0): red is the maximum, the hue is NaN and is taken as
    // sextant 1, which writes value into green and p = 0 into blue.
    EXPECT_EQ(g->data[2], 1.0f);
    EXPECT_EQ(b->data[2], 0.0f);
}

TEST(TexgenHsvAdjust, SameLayerTwiceKeepsTheLaterWrite) {
    // Red layer also named as blue: the blue write (last) stays.
    auto rb = values({1}), g = values({0});
    // Red would leave 1 in the shared layer and blue leaves 0, so the result shows which write
    // came last.
    HsvAdjust(*rb, *g, *rb, genmath::fraction(85), 1.0f, 1.0f);
    // Input (1, 0, 1) magenta -> hue shift 120 degrees -> yellow (1, 1, 0); blue written last.
    EXPECT_NEAR(rb->data[0], 0.0f, 1e-6f);
    EXPECT_NEAR(g->data[0], 1.0f, 1e-6f);
}

TEST(TexgenTint, ScalesOneChannelIntoThree) {
    auto e = values({1, 0.5f}), r = values({0, 0}), g = values({0, 0}), b = values({0, 0});
    Tint(*e, *r, *g, *b, genmath::fraction(255), genmath::fraction(0), 0.5f);
    expectValues(*r, {1, 0.5f});
    expectValues(*g, {0, 0});
    expectValues(*b, {0.5f, 0.25f});
    // Source named as the first destination: read before written.
    Tint(*e, *e, *g, *b, 0.5f, 1.0f, 1.0f);
    expectValues(*e, {0.5f, 0.25f});
    // Green comes from the old source {1, 0.5}; reading it after the red write would give {0.5,
    // 0.25}.
    expectValues(*g, {1, 0.5f});
}

TEST(TexgenBrighten, ZeroMaskKeepsFullMaskSaturates) {
    auto zero = values({0, 0}), one = values({1, 1});
    auto x = values({1, 0.5f}), y = values({0.2f, 0.25f}), z = values({0, 0});
    // The zero mask must leave all three layers as they were, since the next call starts from
    // them.
    Brighten(*zero, *x, *y, *z);
    expectValues(*x, {1, 0.5f});
    expectValues(*y, {0.2f, 0.25f});
    Brighten(*one, *x, *y, *z);
    expectValues(*x, {1, 0.75f});   // g = 0.5 at position 1
    expectValues(*y, {1, 0.625f});
    // Each channel moves towards 1 by g, c + (1 - c) * g: 0.25 becomes 0.25 + 0.75 * 0.5 = 0.625,
    // and 0 becomes g itself.
    expectValues(*z, {1, 0.5f});
}

}  // namespace
