#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "image/PackedImage.h"

namespace {

uint32_t at(const PixelImage& image, int x, int y) { return image.pixels[x + y * image.width]; }

// Two colour entries: entry 0 all zero bytes, entry 1 bytes 1 to 12, so every
// byte lands in a channel of its own.
std::array<uint8_t, 24> twoColourEntries() {
    std::array<uint8_t, 24> codebook{};
    for (int i = 0; i < 12; ++i) codebook[12 + i] = static_cast<uint8_t>(i + 1);
    return codebook;
}

}  // namespace

TEST(PackedImageColour, EntryWordsSpreadOverTwoColumnsAndTwoRows) {
    const auto codebook = twoColourEntries();
    const uint8_t indices[] = {1};
    PixelImage image;
    decodePackedImage(PackedImage{1, 1, codebook.data(), indices, kPackedColour, codebook.size(), sizeof indices}, image);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // Words: red, green, blue of the left column, then of the right; low byte upper row.
    EXPECT_EQ(at(image, 0, 0), composePixel(1, 3, 5, 255));
    EXPECT_EQ(at(image, 0, 1), composePixel(2, 4, 6, 255));
    EXPECT_EQ(at(image, 1, 0), composePixel(7, 9, 11, 255));
    EXPECT_EQ(at(image, 1, 1), composePixel(8, 10, 12, 255));
}

TEST(PackedImageColour, IndicesRunDownEachBlockColumnFirst) {
    // Width 2, height 64 blocks; only index byte 1 picks entry 1.
    const auto codebook = twoColourEntries();
    std::vector<uint8_t> indices(2 * 64, 0);
    indices[1] = 1;
    PixelImage image;
    decodePackedImage(PackedImage{2, 64, codebook.data(), indices.data(), kPackedColour, codebook.size(), indices.size()}, image);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inBlock = x < 2 && (y == 2 || y == 3);  // block column 0, row 1
            const uint32_t pixel = at(image, x, y);
            EXPECT_EQ(pixel >> 24, 255u) << x << ", " << y;
            EXPECT_EQ(pixel != 0xFF000000u, inBlock) << x << ", " << y;
        }
    }
    EXPECT_EQ(at(image, 1, 3), composePixel(8, 10, 12, 255));
}

TEST(PackedImageColour, AlphaIsOpaqueWhateverTheCodebook) {
    std::array<uint8_t, 12 * 256> codebook{};
    for (size_t i = 0; i < codebook.size(); ++i) codebook[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> indices(3 * 5);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(255 - 16 * i);
    PixelImage image;
    decodePackedImage(PackedImage{3, 5, codebook.data(), indices.data(), kPackedColour, codebook.size(), indices.size()}, image);
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 10);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(image.pixels[i] >> 24, 255u) << "pixel " << i;
}

TEST(PackedImageMask, BitsFillRowsFromTheLeastSignificant) {
    // Little-endian words: entry 0 = 0x0001, entry 1 = 0x8000, entry 2 = 0x0F10.
    const uint8_t codebook[] = {0x01, 0x00, 0x00, 0x80, 0x10, 0x0F};
    // 2 x 2 blocks in column order: (0,0) entry 0, (0,1) entry 2, (1,0) entry 1, (1,1) entry 0.
    const uint8_t indices[] = {0, 2, 1, 0};
    for (int32_t mode : {0, 2, -1}) {  // every mode but 1 is the mask mode
        PixelImage image;
        decodePackedImage(PackedImage{2, 2, codebook, indices, mode, sizeof codebook, sizeof indices}, image);
        ASSERT_EQ(image.width, 8) << "mode " << mode;
        ASSERT_EQ(image.height, 8) << "mode " << mode;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool lit = (x == 0 && y == 0)              // 0x0001: first column, first row
                                 || (x == 7 && y == 3)           // 0x8000: fourth column, fourth row
                                 || (x == 0 && y == 5)           // 0x0F10: bit 4, second row
                                 || (x < 4 && y == 6)            // bits 8-11: the whole third row
                                 || (x == 4 && y == 4);          // block (1,1), entry 0
                EXPECT_EQ(at(image, x, y), lit ? 0xFFFFFFFFu : 0u) << x << ", " << y << " mode " << mode;
            }
        }
    }
}

TEST(PackedImage, NoBlocksReadNothingAndYieldNoPixels) {
    const int32_t sizes[][2] = {{0, 0}, {0, 5}, {5, 0}};
    for (int32_t mode : {kPackedColour, kPackedMask}) {
        for (const auto& s : sizes) {
            PixelImage image;
            image.allocate(4, 4);  // replaced by the empty result
            EXPECT_TRUE(decodePackedImage(PackedImage{s[0], s[1], nullptr, nullptr, mode, 0, 0}, image));
            EXPECT_EQ(image.pixels, nullptr) << s[0] << " x " << s[1] << " mode " << mode;
            EXPECT_EQ(image.width, 0);
            EXPECT_EQ(image.height, 0);
        }
    }
}

TEST(PackedImage, RecordsThatDoNotFitTheirBytesAreRefusedBeforeAnythingIsRead) {
    // Heap copies of exactly the stated sizes, so that a read past them is
    // caught by the address sanitizer as well as by the result.
    const auto entries = twoColourEntries();
    const std::vector<uint8_t> colour(entries.begin(), entries.end());      // 2 entries of 12 bytes
    const std::vector<uint8_t> mask = {0x01, 0x00, 0x00, 0x80};               // 2 entries of 2 bytes
    const std::vector<uint8_t> fine = {0, 1, 1, 0};                           // 2 x 2 blocks
    const std::vector<uint8_t> pastTable = {0, 1, 2, 0};                      // entry 2 of 2
    const std::vector<uint8_t> shortIndices = {0, 1, 1};
    constexpr int32_t big = INT32_MAX / 2 + 1;  // its decoded side overflows int32
    struct Case {
        const char* what;
        PackedImage packed;
    };
    const Case cases[] = {
        {"colour index past the codebook", {2, 2, colour.data(), pastTable.data(), kPackedColour, 24, 4}},
        {"colour codebook short of its last whole entry", {2, 2, colour.data(), fine.data(), kPackedColour, 23, 4}},
        {"fewer index bytes than blocks", {2, 2, colour.data(), shortIndices.data(), kPackedColour, 24, 3}},
        {"mask index past the codebook", {2, 2, mask.data(), pastTable.data(), kPackedMask, 4, 4}},
        {"mask codebook of three bytes", {2, 2, mask.data(), fine.data(), kPackedMask, 3, 4}},
        {"mask, fewer index bytes than blocks", {2, 2, mask.data(), shortIndices.data(), kPackedMask, 4, 3}},
        {"no codebook", {2, 2, nullptr, fine.data(), kPackedMask, 4, 4}},
        {"no index bytes", {2, 2, mask.data(), nullptr, kPackedMask, 4, 4}},
        {"negative width", {-2, 2, mask.data(), fine.data(), kPackedMask, 4, 4}},
        {"negative height", {2, -2, colour.data(), fine.data(), kPackedColour, 24, 4}},
        {"decoded width past int32", {big, 0, nullptr, nullptr, kPackedColour, 0, 0}},
        {"decoded height past int32", {0, big / 2, nullptr, nullptr, kPackedMask, 0, 0}},
    };
    for (const Case& c : cases) {
        PixelImage image;
        image.allocate(4, 4);  // a refusal leaves nothing of this behind
        EXPECT_FALSE(decodePackedImage(c.packed, image)) << c.what;
        EXPECT_EQ(image.pixels, nullptr) << c.what;
        EXPECT_EQ(image.width, 0) << c.what;
        EXPECT_EQ(image.height, 0) << c.what;
    }
    // The same bytes decode when every index has its whole entry.
    PixelImage image;
    EXPECT_TRUE(decodePackedImage(PackedImage{2, 2, colour.data(), fine.data(), kPackedColour, 24, 4}, image));
    EXPECT_EQ(image.width, 4);
    EXPECT_TRUE(decodePackedImage(PackedImage{2, 2, mask.data(), fine.data(), kPackedMask, 4, 4}, image));
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(at(image, 0, 0), 0xFFFFFFFFu);
}
