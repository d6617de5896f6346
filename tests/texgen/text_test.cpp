// The text operation and the glyph rasterizer over FreeType and fontconfig.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/texgen/LayerTesting.h"
#include "texgen/FaceCache.h"
#include "texgen/FontFiles.h"
#include "texgen/GlyphRasterizer.h"
#include "texgen/TextOp.h"

namespace {

struct Plot {
    int32_t column, row;
    uint32_t coverage;
};

void record(int32_t column, int32_t row, uint32_t coverage, void* context) {
    static_cast<std::vector<Plot>*>(context)->push_back({column, row, coverage});
}

int32_t litCount(const GenLayer& layer) {
    int32_t n = 0;
    for (int32_t i = 0; i < layer.valueCount(); ++i) n += layer.data[i] != 0.0f;
    return n;
}

bool sameValues(const GenLayer& a, const GenLayer& b) {
    for (int32_t i = 0; i < a.valueCount(); ++i)
        if (a.data[i] != b.data[i]) return false;
    return true;
}

TEST(TexgenFontTable, SevenFacesThenNone) {
    EXPECT_STREQ(fontFaceName(0), "Arial");
    EXPECT_STREQ(fontFaceName(1), "Courier New");
    EXPECT_STREQ(fontFaceName(5), "Times New Roman");
    EXPECT_STREQ(fontFaceName(6), "Wingdings");
    EXPECT_EQ(fontFaceName(7), nullptr);
    EXPECT_EQ(fontFaceName(-1), nullptr);
}

TEST(TexgenGlyph, CoverageBoxPaddedRowsAndPenAdvance) {
    std::vector<Plot> plots;
    int32_t penX = 10, penY = 40;
    ASSERT_TRUE(rasterizeGlyph("Arial", 'W', penX, penY, 32, 800, record, &plots));
    GlyphBitmap glyph;
    ASSERT_TRUE(loadGlyph("Arial", 'W', 32, 800, glyph));
    EXPECT_EQ(glyph.stride % 4, 0u);
    EXPECT_GE(glyph.stride, glyph.boxWidth);
    EXPECT_LT(glyph.stride, glyph.boxWidth + 4);
    EXPECT_GT(glyph.boxHeight, 15u);
    EXPECT_GT(glyph.originY, 15);  // a capital stands well above the baseline
    EXPECT_EQ(penX, 10 + glyph.cellIncX);
    EXPECT_EQ(penY, 40);
    EXPECT_GT(glyph.cellIncX, 20);
    // Every byte of every padded row is plotted, row by row, from the glyph origin.
    ASSERT_EQ(plots.size(), static_cast<size_t>(glyph.stride) * glyph.boxHeight);
    EXPECT_EQ(plots.front().column, 10 + glyph.originX);
    EXPECT_EQ(plots.front().row, 40 - glyph.originY);
    EXPECT_EQ(plots.back().column, 10 + glyph.originX + static_cast<int32_t>(glyph.stride) - 1);
    uint32_t most = 0;
    for (const Plot& p : plots) most = std::max(most, p.coverage);
    EXPECT_EQ(most, 255u);  // fully covered pixels in a bold capital
}

TEST(TexgenGlyph, SixtyFiveLevelsMappedToBytes) {
    std::set<uint32_t> allowed;
    for (uint32_t g = 0; g <= 64; ++g) allowed.insert(static_cast<uint32_t>(g * 4 * 0.99609375));
    EXPECT_EQ(allowed.count(3), 1u);
    EXPECT_EQ(allowed.count(127), 1u);
    std::vector<Plot> plots;
    int32_t penX = 0, penY = 50;
    for (char c : std::string("Qg&@")) rasterizeGlyph("Times New Roman", static_cast<uint8_t>(c), penX, penY, 40, 400, record, &plots);
    ASSERT_FALSE(plots.empty());
    for (const Plot& p : plots) ASSERT_EQ(allowed.count(p.coverage), 1u) << p.coverage;
}

TEST(TexgenGlyph, MissingGlyphFailsWithoutPlottingOrMoving) {
    std::vector<Plot> plots;
    int32_t penX = 5, penY = 6;
    // Byte 0x81 is unassigned in Windows-1252; no face has a glyph for it.
    EXPECT_FALSE(rasterizeGlyph("Arial", 0x81, penX, penY, 20, 400, record, &plots));
    EXPECT_TRUE(plots.empty());
    EXPECT_EQ(penX, 5);
    EXPECT_EQ(penY, 6);
}

TEST(TexgenGlyph, SpaceAdvancesByItsOwnWidthAndPlotsNothing) {
    std::vector<Plot> plots;
    int32_t penX = 0, penY = 20;
    ASSERT_TRUE(rasterizeGlyph("Arial", ' ', penX, penY, 25, 800, record, &plots));
    EXPECT_TRUE(plots.empty());
    EXPECT_GT(penX, 0);
    EXPECT_LT(penX, 25 / 2);  // narrower than a failed glyph's size / 2
}

TEST(TexgenGlyph, FacesAreOpenedOncePerNameSizeAndWeight) {
    // The faces stay open for the process: a size no other case and no
    // earlier run of this one has asked for starts from a cold cache.
    static int32_t runs = 0;
    const int32_t size = 211 + runs++;
    std::vector<Plot> plots;
    int32_t penX = 0, penY = 30;
    const int32_t before = openFaceCount();
    rasterizeGlyph("Courier New", 'a', penX, penY, size, 400, record, &plots);
    const int32_t opened = openFaceCount();
    EXPECT_EQ(opened, before + 1);
    for (char c : std::string("a quick brown fox")) rasterizeGlyph("Courier New", static_cast<uint8_t>(c), penX, penY, size, 400, record, &plots);
    EXPECT_EQ(openFaceCount(), opened);
    rasterizeGlyph("Courier New", 'a', penX, penY, size, 700, record, &plots);
    EXPECT_EQ(openFaceCount(), opened + 1);
}

TEST(TexgenText, EmptyTextClearsTheLayer) {
    auto layer = makeConstant(64, 64, 0.5f);
    Text(3, 30, 18, 800, 0, "", *layer);
    for (int32_t i = 0; i < layer->valueCount(); ++i) ASSERT_EQ(layer->data[i], 0.0f);
}

TEST(TexgenText, ValuesAreCoverageOver255) {
    GenLayer layer(64, 64);
    Text(4, 40, 30, 800, 0, "Hi", layer);
    ASSERT_GT(litCount(layer), 50);
    float most = 0;
    for (int32_t i = 0; i < layer.valueCount(); ++i) {
        const float v = layer.data[i];
        const float level = v * 255.0f;
        ASSERT_NEAR(level, std::round(level), 1e-3f);
        most = std::max(most, v);
    }
    EXPECT_EQ(most, 1.0f);
}

TEST(TexgenText, GlyphsPastTheRightEdgeWrapToTheLeft) {
    GenLayer layer(64, 64);
    Text(58, 40, 30, 800, 0, "M", layer);
    int32_t left = 0, right = 0;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 16; ++x) left += layer.at(x, y) != 0.0f;
        for (int32_t x = 58; x < 64; ++x) right += layer.at(x, y) != 0.0f;
    }
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 5);
    // Below the baseline wraps to the top too.
    GenLayer low(64, 64);
    Text(10, 70, 30, 800, 0, "M", low);  // baseline at row 70 = row 6 after wrapping
    int32_t top = 0;
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 64; ++x) top += low.at(x, y) != 0.0f;
    EXPECT_GT(top, 20);
}

TEST(TexgenText, FailedCharacterMovesThePenByHalfTheSize) {
    GenLayer withGap(128, 64), shifted(128, 64);
    Text(10, 40, 24, 400, 0, "\x81" "A", withGap);
    Text(10 + 12, 40, 24, 400, 0, "A", shifted);
    EXPECT_GT(litCount(shifted), 20);
    EXPECT_TRUE(sameValues(withGap, shifted));
}

TEST(TexgenText, SecondTextErasesTheFirst) {
    GenLayer layer(64, 64), fresh(64, 64);
    Text(2, 30, 20, 400, 0, "ab", layer);
    Text(30, 60, 20, 400, 0, "c", layer);
    Text(30, 60, 20, 400, 0, "c", fresh);
    EXPECT_TRUE(sameValues(layer, fresh));
}

TEST(TexgenText, FontIndexWithoutAFaceFallsBackToSans) {
    GenLayer unnamed(64, 64);
    Text(4, 40, 30, 400, 9, "Ab", unnamed);
    EXPECT_GT(litCount(unnamed), 50);
}

// The faces found at their known paths are the very files fontconfig
// chooses, and every glyph drawn from them is the same.
TEST(TexgenFaceLookup, KnownFacesAreFontconfigsChoiceGlyphForGlyph) {
    FaceCache known(FaceCache::Lookup::KnownFilesFirst);
    FaceCache configured(FaceCache::Lookup::FontconfigOnly);
    const char* names[] = {"Arial", "Courier New", "Times New Roman", "ARIAL", "TimesNew Roman"};
    for (const char* name : names) {
        for (int32_t weight : {400, 800}) {
            for (int32_t size : {11, 18, 25, 37, 59}) {
                SCOPED_TRACE(std::string(name) + " weight " + std::to_string(weight) + " size " + std::to_string(size));
                const std::string knownFile = known.fileOf(name, size, weight);
                const std::string configuredFile = configured.fileOf(name, size, weight);
                ASSERT_FALSE(knownFile.empty());
                ASSERT_FALSE(configuredFile.empty());
                EXPECT_TRUE(std::filesystem::equivalent(knownFile, configuredFile)) << knownFile << " / " << configuredFile;
                EXPECT_NE(knownFile.find("/liberation2/"), std::string::npos) << knownFile;
                int32_t drawn = 0;
                for (int c = 0x20; c <= 0xff; ++c) {
                    GlyphBitmap a, b;
                    const bool loadedA = known.load(name, static_cast<uint8_t>(c), size, weight, a);
                    const std::vector<uint8_t> coverageA(a.coverage, a.coverage + (loadedA ? a.stride * a.boxHeight : 0));
                    const bool loadedB = configured.load(name, static_cast<uint8_t>(c), size, weight, b);
                    ASSERT_EQ(loadedA, loadedB) << "character " << c;
                    if (!loadedA) continue;
                    ++drawn;
                    ASSERT_EQ(a.boxWidth, b.boxWidth) << "character " << c;
                    ASSERT_EQ(a.boxHeight, b.boxHeight) << "character " << c;
                    ASSERT_EQ(a.originX, b.originX) << "character " << c;
                    ASSERT_EQ(a.originY, b.originY) << "character " << c;
                    ASSERT_EQ(a.cellIncX, b.cellIncX) << "character " << c;
                    ASSERT_EQ(a.cellIncY, b.cellIncY) << "character " << c;
                    ASSERT_TRUE(std::equal(coverageA.begin(), coverageA.end(), b.coverage)) << "character " << c;
                }
                EXPECT_GT(drawn, 180);
            }
        }
    }
}

// Other names still go to fontconfig: its choice, whichever lookup is first.
TEST(TexgenFaceLookup, OtherFacesAreFontconfigsChoice) {
    FaceCache known(FaceCache::Lookup::KnownFilesFirst);
    FaceCache configured(FaceCache::Lookup::FontconfigOnly);
    for (const char* name : {"Wingdings", "Symbol", "Modern", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(no name)");
        const std::string knownFile = known.fileOf(name, 20, 800);
        EXPECT_FALSE(knownFile.empty());
        EXPECT_EQ(knownFile, configured.fileOf(name, 20, 800));
    }
    FontFile file;
    EXPECT_FALSE(knownFontFile("Arial Black", true, file));
    EXPECT_FALSE(knownFontFile(nullptr, false, file));
}

// The first text of a fresh process -- the show's own faces -- does not start
// fontconfig, whose start-up would cost more than all the rest of it.
TEST(TexgenFaceLookup, TheShowsFacesNeedNoFontconfig) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
    EXPECT_EXIT(
        {
            GenLayer layer(256, 256);
            Text(4, 60, 59, 800, 0, "VOTE us", layer);
            Text(4, 120, 18, 400, 5, "times", layer);
            Text(4, 180, 18, 864, 1, "mono", layer);
            std::exit(litCount(layer) > 50 && !fontconfigStarted() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Any other face does start it.
    EXPECT_EXIT(
        {
            GenLayer layer(64, 64);
            Text(4, 40, 20, 400, 6, "x", layer);
            std::exit(fontconfigStarted() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
