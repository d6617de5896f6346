// Reading PNG files of every colour type and bit depth into 8-bit sRGB
// RGBA, from files written at test time by libpng's own writer, and the
// reader's refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tests/tools/PngWriting.h"
#include "tools/pngio/PngFile.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// Writes PNG files into a temporary folder, reads them back through readPng and compares the
// pixels, or the error text, with what is expected. A colour case starts as a PngRecipe from
// picture, may be adjusted by withPalette, withTransparent or withGamma, and then goes both to
// writeRecipePng and to expectedRgba, so the expected pixels come from the samples and not from
// the reader. Refusal cases also use files put together byte by byte with appendChunk, or spliced
// from a good file. Tests share no state: the fixture makes the folder anew before each one.
struct ReadCase {
    const char* what;
    PngRecipe recipe;
};

// Four by two pixels, the samples given channel by channel.
PngRecipe picture(int colourType, int bitDepth, std::vector<uint16_t> samples) {
    // The sample count has to be width x height x channels: 8 values for grey or palette, 16 for
    // grey with alpha, 24 for RGB, 32 for RGBA. A caller that changes width and height afterwards
    // must pass samples for the new size.
    PngRecipe recipe;
    recipe.colourType = colourType;
    recipe.bitDepth = bitDepth;
    recipe.width = 4;
    recipe.height = 2;
    recipe.samples = std::move(samples);
    return recipe;
}

// Bit depth must be set before this is called, because it decides how many entries fit: at 1 bit
// the four colours are cut to 1 << 1 = 2, at 2 bits and above all four stay. Index 0 is then fully
// transparent, index 1 half transparent, and indices 2 and 3 opaque.
PngRecipe withPalette(PngRecipe recipe) {
    recipe.palette = {{255, 0, 0}, {0, 128, 0}, {1, 2, 250}, {40, 50, 60}};
    recipe.palette.resize(std::min<size_t>(recipe.palette.size(), size_t{1} << recipe.bitDepth));
    recipe.paletteAlpha = {0, 128};  // entries past these are opaque
    return recipe;
}

// Marks one colour as fully transparent. Grey pictures are matched on the grey value alone and RGB
// pictures on the other three, which is why the RGB cases pass 0 for grey. Values are given at the
// picture's own bit depth, not scaled to 8 bits.
PngRecipe withTransparent(PngRecipe recipe, uint16_t grey, uint16_t red = 0, uint16_t green = 0, uint16_t blue = 0) {
    recipe.transparentColour = true;
    recipe.transparent.gray = grey;
    recipe.transparent.red = red;
    recipe.transparent.green = green;
    recipe.transparent.blue = blue;
    return recipe;
}

PngRecipe withGamma(PngRecipe recipe, double gamma) {
    recipe.gamma = gamma;
    return recipe;
}

// What an 8-bit sRGB reading must give, worked out from the samples: n-bit
// values scaled by 255 / (2^n - 1) and rounded; a gAMA of g re-encoded for
// an sRGB (2.2) display as (v / max)^(1 / (2.2 g)). Returns the tolerance:
// libpng's gamma tables are exact to one step, except right at black, where
// the curve is steepest (the cases keep away from it).
int expectedRgba(const PngRecipe& recipe, std::vector<uint8_t>& rgba) {
    const int perPixel = pngwriting::channels(recipe.colourType);
    // A palette picture's samples are indices and never go through the scaling lambdas, so its max
    // is left at 0. Dividing by it in a new palette branch would be an error.
    const double max = recipe.colourType == PNG_COLOR_TYPE_PALETTE ? 0 : std::pow(2.0, recipe.bitDepth) - 1;
    // A gAMA within 0.01 of the display's is taken as no change: 0.45455 x 2.2 = 1.00001 leaves
    // the samples alone and keeps the comparison exact, while 1.0 x 2.2 = 2.2 turns the
    // re-encoding on.
    const bool gamma = recipe.gamma != 0.0 && std::fabs(recipe.gamma * 2.2 - 1.0) > 0.01;
    auto colour = [&](uint16_t v) {
        const double unit = v / max;
        // Without gamma a 4-bit 5 gives 255 x 5 / 15 = 85. With a gAMA of 1.0 an 8-bit 64 gives
        // 255 x (64 / 255)^(1 / 2.2) = 136.
        return static_cast<uint8_t>(std::lround(255.0 * (gamma ? std::pow(unit, 1.0 / (2.2 * recipe.gamma)) : unit)));
    };
    // Alpha is coverage, not light, so it is scaled linearly even when the colours of the same
    // pixel are re-encoded.
    auto alpha = [&](uint16_t v) { return static_cast<uint8_t>(std::lround(255.0 * v / max)); };
    rgba.clear();
    for (int p = 0; p < recipe.width * recipe.height; ++p) {
        const uint16_t* s = &recipe.samples[static_cast<size_t>(p * perPixel)];
        switch (recipe.colourType) {
            case PNG_COLOR_TYPE_PALETTE: {
                const png_color c = recipe.palette[s[0]];
                // The alpha list may be shorter than the palette, so the index is checked against
                // its size before it is used; indices beyond it read as 255.
                const uint8_t a = s[0] < recipe.paletteAlpha.size() ? recipe.paletteAlpha[s[0]] : 255;
                rgba.insert(rgba.end(), {c.red, c.green, c.blue, a});
                break;
            }
            case PNG_COLOR_TYPE_GRAY: {
                // The comparison is made on the raw sample, before any reduction to 8 bits. In the
                // 8-bit case keyed on 128, the neighbouring 127 therefore stays opaque.
                const uint8_t a = recipe.transparentColour && s[0] == recipe.transparent.gray ? 0 : 255;
                rgba.insert(rgba.end(), {colour(s[0]), colour(s[0]), colour(s[0]), a});
                break;
            }
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                rgba.insert(rgba.end(), {colour(s[0]), colour(s[0]), colour(s[0]), alpha(s[1])});
                break;
            case PNG_COLOR_TYPE_RGB: {
                // All three channels must match. Against the key 10, 20, 30 the pixels 10, 20, 31
                // and 10, 21, 30 stay opaque. In the 16-bit case 0xFFFE and 0xFFFF both round to
                // 255, so a reader that compared after reducing to 8 bits would clear one pixel
                // too many.
                const bool clear = recipe.transparentColour && s[0] == recipe.transparent.red &&
                                   s[1] == recipe.transparent.green && s[2] == recipe.transparent.blue;
                rgba.insert(rgba.end(), {colour(s[0]), colour(s[1]), colour(s[2]), static_cast<uint8_t>(clear ? 0 : 255)});
                break;
            }
            default:
                rgba.insert(rgba.end(), {colour(s[0]), colour(s[1]), colour(s[2]), alpha(s[3])});
        }
    }
    return gamma ? 1 : 0;
}

// Values that show how 16 bits become 8. Dividing by 257 and rounding, 0x7FFF gives 127.498 and so
// 127, while 0x8000 gives 127.502 and so 128; 0x00FF gives 1 where merely dropping the low byte
// would give 0.
const std::vector<uint16_t> midGrey16 = {0x8080, 0x0000, 0xFFFF, 0x1234, 0x00FF, 0xFF00, 0x7FFF, 0x8000};

// Each case holds eight pixels, matching the 4 x 2 size picture sets, and palette samples stay
// below the number of entries withPalette leaves for that depth. A new case must keep both rules,
// since expectedRgba indexes samples and palette without checking.
std::vector<ReadCase> readCases() {
    using S = std::vector<uint16_t>;
    return {
        {"grey 1-bit", picture(PNG_COLOR_TYPE_GRAY, 1, S{0, 1, 1, 0, 1, 0, 0, 1})},
        {"grey 2-bit", picture(PNG_COLOR_TYPE_GRAY, 2, S{0, 1, 2, 3, 3, 2, 1, 0})},
        {"grey 4-bit", picture(PNG_COLOR_TYPE_GRAY, 4, S{0, 5, 10, 15, 1, 2, 3, 4})},
        {"grey 8-bit", picture(PNG_COLOR_TYPE_GRAY, 8, S{0, 1, 127, 128, 200, 254, 255, 9})},
        {"grey 16-bit", picture(PNG_COLOR_TYPE_GRAY, 16, midGrey16)},
        {"grey and alpha 8-bit", picture(PNG_COLOR_TYPE_GRAY_ALPHA, 8, S{0, 255, 128, 0, 255, 128, 7, 1, 9, 9, 200, 20, 30, 40, 50, 60})},
        {"grey and alpha 16-bit",
         picture(PNG_COLOR_TYPE_GRAY_ALPHA, 16,
                 S{0x8080, 0xFFFF, 0x0000, 0x8080, 0xFFFF, 0x0000, 0x1234, 0x4321, 0x7FFF, 0x8000, 0xFF00, 0x00FF, 1, 2, 0xFFFE, 3})},
        {"RGB 8-bit", picture(PNG_COLOR_TYPE_RGB, 8, S{0, 1, 2, 3, 4, 5, 250, 251, 252, 128, 64, 32, 9, 8, 7, 6, 5, 4, 255, 0, 255, 10, 20, 30})},
        {"RGB 16-bit",
         picture(PNG_COLOR_TYPE_RGB, 16,
                 S{0x8080, 0x4000, 0xFFFF, 0, 1, 2, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x7FFF, 0x8000, 0xFF00, 0x00FF, 0x0080,
                   0x8080, 0x8080, 0x8080, 0xFFFF, 0, 0xFFFF, 0x0101, 0x0202, 0xFEFE})},
        {"RGBA 8-bit", picture(PNG_COLOR_TYPE_RGB_ALPHA, 8,
                               S{0, 1, 2, 3, 4, 5, 6, 7, 250, 251, 252, 253, 128, 64, 32, 16, 9, 8, 7, 6, 5, 4, 3, 2, 255,
                                 0, 255, 0, 10, 20, 30, 40})},
        {"RGBA 16-bit", picture(PNG_COLOR_TYPE_RGB_ALPHA, 16,
                                S{0x8080, 0x4000, 0xFFFF, 0x8080, 0, 1, 2, 3, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x7FFF, 0x8000,
                                  0xFF00, 0x00FF, 0x0080, 0x8080, 0x8080, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0, 0x0101, 0x0202, 0xFEFE,
                                  0x7F7F, 5, 6, 7, 8})},
        {"palette 1-bit", withPalette(picture(PNG_COLOR_TYPE_PALETTE, 1, S{0, 1, 1, 0, 1, 1, 0, 0}))},
        {"palette 2-bit", withPalette(picture(PNG_COLOR_TYPE_PALETTE, 2, S{0, 1, 2, 3, 3, 2, 1, 0}))},
        {"palette 4-bit", withPalette(picture(PNG_COLOR_TYPE_PALETTE, 4, S{3, 1, 2, 0, 3, 3, 1, 2}))},
        {"palette 8-bit", withPalette(picture(PNG_COLOR_TYPE_PALETTE, 8, S{2, 2, 0, 1, 3, 0, 1, 3}))},
        {"grey 4-bit with a transparent grey", withTransparent(picture(PNG_COLOR_TYPE_GRAY, 4, S{0, 5, 10, 15, 5, 5, 3, 4}), 5)},
        {"grey 8-bit with a transparent grey", withTransparent(picture(PNG_COLOR_TYPE_GRAY, 8, S{0, 1, 127, 128, 128, 254, 255, 9}), 128)},
        {"grey 16-bit with a transparent grey", withTransparent(picture(PNG_COLOR_TYPE_GRAY, 16, midGrey16), 0x8080)},
        {"RGB 8-bit with a transparent colour",
         withTransparent(picture(PNG_COLOR_TYPE_RGB, 8, S{10, 20, 30, 10, 20, 31, 250, 251, 252, 128, 64, 32, 10, 20, 30, 6, 5, 4, 255, 0, 255, 10, 21, 30}),
                         0, 10, 20, 30)},
        {"RGB 16-bit with a transparent colour",
         withTransparent(picture(PNG_COLOR_TYPE_RGB, 16,
                                 S{0x8080, 0x4000, 0xFFFF, 0x8080, 0x4000, 0xFFFE, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x7FFF, 0x8000,
                                   0x8080, 0x4000, 0xFFFF, 0x8080, 0x8080, 0x8080, 0xFFFF, 0, 0xFFFF, 0x0101, 0x0202, 0xFEFE}),
                         0, 0x8080, 0x4000, 0xFFFF)},
        {"grey 8-bit, linear (gAMA 1.0)", withGamma(picture(PNG_COLOR_TYPE_GRAY, 8, S{0, 1, 32, 64, 128, 192, 254, 255}), 1.0)},
        {"grey and alpha 16-bit, linear (gAMA 1.0)",
         withGamma(picture(PNG_COLOR_TYPE_GRAY_ALPHA, 16,
                           S{0x8080, 0xFFFF, 0x0000, 0x8080, 0xFFFF, 0x0000, 0x1234, 0x4321, 0x4000, 0x8000, 0xFF00, 0x00FF, 0x2000, 2, 0xFFFE, 3}),
                   1.0)},
        {"RGB 8-bit with the sRGB gAMA", withGamma(picture(PNG_COLOR_TYPE_RGB, 8, S{0, 1, 2, 3, 4, 5, 250, 251, 252, 128, 64, 32, 9, 8, 7, 6, 5, 4, 255, 0, 255, 10, 20, 30}), 0.45455)},
    };
}

class PngRead : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(std::string("png_read_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

TEST_F(PngRead, EveryColourTypeAndBitDepthBecomes8BitSrgbRgba) {
    // Counts on across both passes, so the interlaced files do not overwrite the plain ones and a
    // failing case's file can still be told apart.
    int n = 0;
    for (bool interlaced : {false, true}) {
        // Taken by value because the loop changes the recipe's interlacing. The expected pixels do
        // not depend on that flag, so both passes must give the same picture.
        for (ReadCase c : readCases()) {
            c.recipe.interlaced = interlaced;
            SCOPED_TRACE(std::string(c.what) + (interlaced ? ", interlaced" : ""));
            const std::string file = path("case" + std::to_string(n++) + ".png");
            ASSERT_TRUE(writeRecipePng(file, c.recipe));
            std::vector<uint8_t> want;
            const int tolerance = expectedRgba(c.recipe, want);
            RgbaPicture got;
            std::string error;
            ASSERT_TRUE(readPng(file, got, &error)) << error;
            ASSERT_EQ(got.width, c.recipe.width);
            ASSERT_EQ(got.height, c.recipe.height);
            // Has to be an ASSERT: the loop below indexes got.rgba by the expected size and would
            // run past the end of a shorter result.
            ASSERT_EQ(got.rgba.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_NEAR(got.rgba[i], want[i], tolerance) << "pixel " << i / 4 << " channel " << i % 4;
        }
    }
}

TEST_F(PngRead, SixteenBitMidGreyReadsAsItsEightBitTwin) {
    // 0x8080 is 128 scaled to 16 bits; a 16-bit file without gAMA is no
    // more linear than an 8-bit one.
    PngRecipe wide = picture(PNG_COLOR_TYPE_GRAY, 16, std::vector<uint16_t>(8, 0x8080));
    PngRecipe narrow = picture(PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(8, 128));
    ASSERT_TRUE(writeRecipePng(path("wide.png"), wide));
    ASSERT_TRUE(writeRecipePng(path("narrow.png"), narrow));
    RgbaPicture a, b;
    ASSERT_TRUE(readPng(path("wide.png"), a, nullptr));
    ASSERT_TRUE(readPng(path("narrow.png"), b, nullptr));
    // Both must come out as 128, since 0x8080 = 32896 = 128 x 257. A reader that took 16-bit
    // samples for linear light would give about 186 for the wide file instead.
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_EQ(a.rgba[0], 128);
}

// Appends the most significant byte first, the order PNG uses for its integers: 65535 becomes 00
// 00 FF FF.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// One chunk with its checksum, declaring data.size() bytes unless told otherwise.
void appendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the position is noted after
    // the length has been written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i) {
        c ^= out[i];
        // One bit of the CRC-32 that PNG prescribes, lowest bit first. The subtraction gives a
        // mask of all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied only for a set bit.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    put32(out, c ^ 0xFFFFFFFFu);
}

// The smallest PNG that declares width x height: signature, IHDR, an IDAT
// of a few bytes and IEND, with correct checksums.
std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // These five bytes follow the 4 + 4 of width and height and make up the 13 bytes an IHDR must
    // have.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    appendChunk(out, "IHDR", ihdr);
    appendChunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    appendChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns. For a pipe, that close is what gives the reader its end
// of file.
void writeBytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PngRead, DeclaredSizeIsCheckedAgainstTheMemoryLimitBeforeAllocating) {
    writeBytes(path("huge.png"), headerOnlyPng(65535, 65535));
    RgbaPicture got;
    std::string error;
    EXPECT_FALSE(readPng(path("huge.png"), got, &error));
    // At 4 bytes a pixel 65535 x 65535 comes to just over 16383.5 MiB, which the message shows
    // rounded up to the next tenth.
    EXPECT_EQ(error, "a 65535 x 65535 picture needs 16383.6 MiB, over the memory limit of 1024 MiB");
    EXPECT_TRUE(got.rgba.empty());

    // A real 16 x 16 picture takes 1024 bytes.
    PngRecipe small = picture(PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(256, 7));
    small.width = small.height = 16;
    ASSERT_TRUE(writeRecipePng(path("small.png"), small));
    // The limit is inclusive: 16 x 16 x 4 = 1024 bytes is refused at 1023 and accepted at 1024.
    EXPECT_FALSE(readPng(path("small.png"), got, &error, 1023));
    EXPECT_EQ(error, "a 16 x 16 picture needs 1024 bytes, over the memory limit of 1023 bytes");
    EXPECT_TRUE(readPng(path("small.png"), got, &error, 1024)) << error;
    EXPECT_EQ(got.rgba.size(), 1024u);
}

TEST_F(PngRead, ATinyFileThatDeclaresAHugePictureIsRefusedBeforeItsPixels) {
    // Within the memory limit, but 66 bytes cannot inflate to 16 GiB of rows:
    // the reader used to hold the pixels for minutes before finding the data short.
    const std::vector<uint8_t> tiny = headerOnlyPng(65535, 65535);
    writeBytes(path("huge.png"), tiny);
    const std::string says = "the file's " + std::to_string(tiny.size()) +
                             " bytes cannot hold the 65535 x 65535 picture it declares";
    RgbaPicture got;
    std::string error;
    // A limit of 100 GiB lets the 16 GiB picture through the memory check, so that only the
    // comparison with the file's size can refuse it.
    EXPECT_FALSE(readPng(path("huge.png"), got, &error, uint64_t{100} << 30));
    EXPECT_EQ(error, says);
    // From a pipe, whose size only its end tells.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // Opening a FIFO for writing waits until someone opens it for reading, so the writing needs
    // its own thread. The join comes before the shared strings are checked and relies on readPng
    // having opened the pipe.
    std::thread writer([&] { writeBytes(path("pipe"), tiny); });
    EXPECT_FALSE(readPng(path("pipe"), got, &error, uint64_t{100} << 30));
    writer.join();
    EXPECT_EQ(error, says);
    EXPECT_TRUE(got.rgba.empty());
    // A picture as large as its data allows is read: a 4096 x 4096 grey one
    // whose rows deflate to almost nothing.
    PngRecipe flat = picture(PNG_COLOR_TYPE_GRAY, 1, std::vector<uint16_t>(4096 * 4096, 0));
    // At 1 bit a row is 512 bytes and a filter byte, about 2 MiB for the whole picture, which
    // deflate can shrink about a thousandfold. This guards the size check against refusing honest
    // but very compressible files. The RGBA result takes 64 MiB, within the default limit.
    flat.width = flat.height = 4096;
    ASSERT_TRUE(writeRecipePng(path("flat.png"), flat));
    EXPECT_TRUE(readPng(path("flat.png"), got, &error)) << error;
}

// Chunks go after IHDR (signature 8 bytes, IHDR 25), where metadata may be.
std::vector<uint8_t> withChunksAfterHeader(const std::vector<uint8_t>& png, const std::vector<uint8_t>& chunks) {
    // The cut at 33 is the 8-byte signature plus IHDR's 4 length, 13 data, 4 type and 4 checksum
    // bytes. The given file must be at least that long, because the iterators are not checked.
    std::vector<uint8_t> out;
    out.reserve(png.size() + chunks.size());
    out.assign(png.begin(), png.begin() + 33);
    out.insert(out.end(), chunks.begin(), chunks.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

TEST_F(PngRead, MetadataIsSkippedAndAChunkOverItsLimitIsRefusedAtItsHeader) {
    PngRecipe recipe = picture(PNG_COLOR_TYPE_RGB, 8, std::vector<uint16_t>(24, 99));
    ASSERT_TRUE(writeRecipePng(path("plain.png"), recipe));
    const std::vector<uint8_t> plain = fileBytes(path("plain.png"));
    RgbaPicture want;
    std::string error;
    ASSERT_TRUE(readPng(path("plain.png"), want, &error)) << error;

    // Text, a suggested palette, a time and a pixel size change nothing.
    std::vector<uint8_t> metadata;
    appendChunk(metadata, "tEXt", std::vector<uint8_t>{'T', 'i', 't', 'l', 'e', 0, 'v', 'e', 'l', 't', 'a'});
    appendChunk(metadata, "sPLT", std::vector<uint8_t>{'s', 0, 8, 1, 2, 3, 4, 0, 5});
    appendChunk(metadata, "tIME", std::vector<uint8_t>{0x07, 0xEA, 12, 16, 8, 30, 0});
    appendChunk(metadata, "pHYs", std::vector<uint8_t>{0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1});
    writeBytes(path("metadata.png"), withChunksAfterHeader(plain, metadata));
    RgbaPicture got;
    ASSERT_TRUE(readPng(path("metadata.png"), got, &error)) << error;
    EXPECT_EQ(got.rgba, want.rgba);

    // A chunk header claiming a gigabyte is refused as it is read, before
    // libpng sets aside (and clears) that much; without the limit the read
    // only ended where the file did. The same for a critical chunk.
    const struct {
        const char* type;
        const char* reason;
    } cases[] = {
        {"sPLT", "sPLT: chunk data is too large"},
        {"zTXt", "zTXt: chunk data is too large"},
        {"iCCP", "iCCP: chunk data is too large"},
        {"PLTE", "PLTE: chunk data is too large"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> claim;
        // About 1.1 thousand million bytes, still below the 2^31 - 1 that PNG allows for a chunk
        // length, so the refusal has to come from the reader's limit and not from an invalid
        // length.
        put32(claim, 0x42608200u);
        claim.insert(claim.end(), c.type, c.type + 4);
        // Only 100 bytes follow and no checksum is written, as the reader should stop at the
        // header and never get to them.
        claim.insert(claim.end(), 100, '<');
        writeBytes(path("claim.png"), withChunksAfterHeader(plain, claim));
        EXPECT_FALSE(readPng(path("claim.png"), got, &error)) << c.type;
        EXPECT_EQ(error, c.reason);
        // On the first round got still holds the pixels of the metadata picture, so this also
        // checks that a failed read empties the caller's old result.
        EXPECT_TRUE(got.rgba.empty());
    }
}

TEST_F(PngRead, UnreadableFilesFailWithTheReason) {
    PngRecipe recipe = picture(PNG_COLOR_TYPE_RGB, 8, std::vector<uint16_t>(24, 99));
    ASSERT_TRUE(writeRecipePng(path("whole.png"), recipe));
    const auto size = fs::file_size(path("whole.png"));
    fs::copy_file(path("whole.png"), path("cut.png"));
    // Removes the 12-byte IEND chunk and the 8 bytes before it, so the signature and header stay
    // good and the fault shows only at the end.
    fs::resize_file(path("cut.png"), size - 20);
    std::ofstream(path("text.png")) << "this is not a picture\n";
    fs::create_directory(path("folder.png"));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"absent.png", "No such file or directory"},
        {"folder.png", "Is a directory"},
        {"text.png", "not a PNG file"},
        {"cut.png", "the file ends early"},
        {"/dev/zero", "not a PNG file"},
    };
    for (const auto& c : cases) {
        RgbaPicture got;
        std::string error;
        // Absolute names such as /dev/zero are used as they are. That device never ends, so the
        // reader has to refuse it from its first bytes instead of reading the whole input first.
        const std::string file = c.file[0] == '/' ? c.file : path(c.file);
        EXPECT_FALSE(readPng(file, got, &error)) << c.file;
        EXPECT_EQ(error, c.reason) << c.file;
        EXPECT_THAT(error, Not(HasSubstr("\n")));
    }
}

}  // namespace
