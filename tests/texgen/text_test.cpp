// The text operation and the glyph rasterizer over FreeType and the font files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tests/support/TestPaths.h"
#include "tests/texgen/LayerTesting.h"
#include "texgen/FontFiles.h"
#include "texgen/GlyphRasterizer.h"
#include "texgen/TextOp.h"

using ::testing::HasSubstr;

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

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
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

// Every font number draws each glyph from the file stated for it (FontFiles.h,
// velta-texgen --ops), whatever else the machine has installed: the glyph
// the rasterizer delivers is the one FreeType renders from that file.
class StatedFile {
public:
    StatedFile(const char* path, int32_t size) {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        if (library_ && FT_New_Face(library_, path, 0, &face_) != 0) face_ = nullptr;
        if (face_) FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    }
    ~StatedFile() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool opened() const { return face_ != nullptr; }
    // The rendered glyph for a character code of the face's table (0: none).
    const FT_Bitmap* render(CharacterCodes codes, uint8_t character, FT_GlyphSlot* slot) {
        uint32_t code = character;
        if (codes == CharacterCodes::SymbolArea) {
            if (FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) != 0) return nullptr;
            code = 0xF000u + character;
        }
        const FT_UInt index = FT_Get_Char_Index(face_, code);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0 ||
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return nullptr;
        *slot = face_->glyph;
        return &face_->glyph->bitmap;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Each (face, weight) of a font number: every glyph from 0x20 to 0xff is the
// one FreeType renders from the stated file.
void expectGlyphsFromStatedFile(int32_t font, int32_t weight, int32_t size) {
    const FontFace& face = fontFaceOf(font);
    const char* path = fontFilePath(face, weight);
    SCOPED_TRACE("font " + std::to_string(font) + " weight " + std::to_string(weight) + ": " + path);
    StatedFile stated(path, size);
    ASSERT_TRUE(stated.opened()) << "not installed? scripts/setup installs " << face.package;
    int32_t drawn = 0;
    for (int c = 0x20; c <= 0xff; ++c) {
        // Windows-1252's own characters there are mapped, not taken as they are.
        if (face.codes == CharacterCodes::Windows1252 && c >= 0x80 && c < 0xa0) continue;
        FT_GlyphSlot slot = nullptr;
        const FT_Bitmap* expected = stated.render(face.codes, static_cast<uint8_t>(c), &slot);
        GlyphBitmap glyph;
        const bool loaded = loadGlyph(fontFaceName(font), static_cast<uint8_t>(c), size, weight, glyph);
        ASSERT_EQ(loaded, expected != nullptr) << "character " << c;
        if (!loaded) continue;
        ++drawn;
        ASSERT_EQ(glyph.boxWidth, expected->width) << "character " << c;
        ASSERT_EQ(glyph.boxHeight, expected->rows) << "character " << c;
        ASSERT_EQ(glyph.originX, slot->bitmap_left) << "character " << c;
        ASSERT_EQ(glyph.originY, slot->bitmap_top) << "character " << c;
        ASSERT_EQ(glyph.cellIncX, (slot->advance.x + 32) >> 6) << "character " << c;
        for (uint32_t row = 0; row < glyph.boxHeight; ++row) {
            for (uint32_t i = 0; i < glyph.boxWidth; ++i) {
                ASSERT_EQ(glyph.coverage[row * glyph.stride + i],
                          (expected->buffer[row * expected->pitch + i] * 64 + 127) / 255)
                    << "character " << c << " row " << row << " column " << i;
            }
        }
    }
    // Each face draws most of its bytes (Marlett has 35 symbols).
    EXPECT_GE(drawn, face.codes == CharacterCodes::SymbolArea ? 30 : 150);
}

TEST(TexgenFontFiles, EveryFontNumberDrawsEachGlyphFromItsStatedFile) {
    const int32_t size = 21;
    for (int32_t font = 0; font <= fontTableSize; ++font)
        for (int32_t weight : {400, 800}) expectGlyphsFromStatedFile(font, weight, size);
    expectGlyphsFromStatedFile(255, 800, size);
    // Past the table every number is the declared default, the sans-serif
    // face, and the text operation draws each number with its face.
    for (int32_t weight : {400, 800}) {
        GenLayer sans(128, 64);
        Text(2, 40, size, weight, 0, "a0b1", sans);
        EXPECT_GT(litCount(sans), 30);
        for (int32_t font = 0; font <= 255; ++font) {
            SCOPED_TRACE("font " + std::to_string(font));
            GenLayer layer(128, 64);
            Text(2, 40, size, weight, font, "a0b1", layer);
            EXPECT_GT(litCount(layer), 30);
            if (font >= fontTableSize) {
                EXPECT_EQ(&fontFaceOf(font), &defaultFontFace());
                EXPECT_TRUE(sameValues(layer, sans));
            }
        }
    }
}

// The stated files are the stated packages' own, and both the set-up script
// and the Debian package depend on those packages.
TEST(TexgenFontFiles, EachFileBelongsToAPackageTheSetupAndTheDebianPackageInstall) {
    const std::string setup = readText(sourceDir() + "/scripts/setup");
    const std::string install = readText(sourceDir() + "/cmake/install.cmake");
    ASSERT_FALSE(setup.empty());
    ASSERT_FALSE(install.empty());
    for (int32_t font = 0; font < fontTableSize; ++font) {
        const FontFace& face = fontFaceOf(font);
        SCOPED_TRACE(face.name);
        EXPECT_THAT(setup, HasSubstr(std::string(" ") + face.package));
        EXPECT_THAT(install, HasSubstr(std::string(" ") + face.package));
    }
    // dpkg-query -S answers "package: path" a line, in no set order.
    std::string paths;
    for (int32_t font = 0; font < fontTableSize; ++font)
        for (const char* path : {fontFaceOf(font).regular, fontFaceOf(font).bold})
            if (path) paths += std::string(" ") + path;
    std::string owners = "\n";
    owners += commandOutput("dpkg-query -S" + paths + " 2>/dev/null");
    for (int32_t font = 0; font < fontTableSize; ++font) {
        for (const char* path : {fontFaceOf(font).regular, fontFaceOf(font).bold}) {
            if (!path) continue;
            EXPECT_THAT(owners, HasSubstr(std::string("\n") + fontFaceOf(font).package + ": " + path + "\n"))
                << path << " in " << owners;
        }
    }
}

}  // namespace
