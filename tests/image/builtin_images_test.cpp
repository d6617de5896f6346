// The four built-in pictures: compiled in byte for byte from the packed
// files in assets/, of the sizes the show relies on, and decoding to their
// source pictures as closely as the packer reported when it made them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/BuiltinImages.h"
#include "image/PixelImage.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

namespace {

// Ties a compiled-in record to its files: name is both the trace label and the stem of the .vq and
// .png paths under assets/, so it must match those file names exactly.
struct Builtin {
    const char* name;
    const PackedImage* image;
    int32_t blocks;  // per side
};

const Builtin kBuiltins[] = {
    {"packedImage0", &packedImage0, 128},
    {"packedImage1", &packedImage1, 64},
    {"packedImage2", &packedImage2, 64},
    {"packedImage3", &packedImage3, 128},
};

// A file that cannot be opened gives an empty vector, not an error; the size assertion on the
// result is what turns that into a failure.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// name -> PSNR in dB as velta-vqpack printed it ("inf" for exact).
std::map<std::string, double> reportedPsnr() {
    std::map<std::string, double> figures;
    std::ifstream in(sourceDir() + "/assets/packed-psnr.txt");
    std::string name, value;
    // Takes whitespace-separated pairs until the input ends. A missing file leaves the map empty,
    // and the count check for the first picture then fails.
    while (in >> name >> value) {
        figures[name] = value == "inf" ? std::numeric_limits<double>::infinity() : std::stod(value);
    }
    return figures;
}

// Compares red, green and blue only, taking red from bits 16 to 23 of the decoded word and from
// the first of the source's four bytes per pixel. The decoded size drives the index, so the source
// must have at least as many pixels.
double psnrAgainst(const RgbaPicture& source, const PixelImage& decoded) {
    uint64_t sum = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(decoded.width) * decoded.height; ++i) {
        const uint32_t p = decoded.pixels[i];
        const int channels[3] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                 static_cast<int>(p & 0xFF)};
        for (int c = 0; c < 3; ++c) {
            const int diff = channels[c] - source.rgba[4 * i + static_cast<std::size_t>(c)];
            sum += static_cast<uint64_t>(diff * diff);
        }
    }
    // Identical pictures would give a mean of zero and a division by zero in the ratio.
    if (sum == 0) return std::numeric_limits<double>::infinity();
    const double mse = static_cast<double>(sum) / (3.0 * decoded.width * decoded.height);
    // A mean squared error of 65.025 gives 65025 / 65.025 = 1000, whose logarithm is 3, so 30 dB:
    // the floor the decode test demands.
    return 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(BuiltinImages, RecordsHoldTheStoredPackedBytesAtTheirSizes) {
    for (const Builtin& b : kBuiltins) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.image->width, b.blocks);
        EXPECT_EQ(b.image->height, b.blocks);
        EXPECT_EQ(b.image->mode, kPackedColour);

        const std::vector<uint8_t> file = readBytes(sourceDir() + "/assets/" + b.name + ".vq");
        const std::size_t indexBytes = static_cast<std::size_t>(b.blocks) * b.blocks;
        // One index byte per block follows the header and codebook: 128 blocks a side make 16 +
        // 3072 + 16384 = 19472 bytes. Asserting this first keeps the comparisons from reading past
        // a short file.
        ASSERT_EQ(file.size(), 16 + 3072 + indexBytes);
        EXPECT_EQ(std::memcmp(file.data(), "VQPK", 4), 0);
        EXPECT_EQ(std::memcmp(b.image->codebook, file.data() + 16, 3072), 0);
        EXPECT_EQ(std::memcmp(b.image->indices, file.data() + 16 + 3072, indexBytes), 0);
    }
}

TEST(BuiltinImages, DecodeToTheirSourcesWithinTheReportedPsnr) {
    const std::map<std::string, double> reported = reportedPsnr();
    for (const Builtin& b : kBuiltins) {
        SCOPED_TRACE(b.name);
        PixelImage decoded;
        ASSERT_TRUE(decodePackedImage(*b.image, decoded));
        // Each block decodes to 2 by 2 pixels, so 128 blocks a side give 256 pixels.
        ASSERT_EQ(decoded.width, 2 * b.blocks);
        ASSERT_EQ(decoded.height, 2 * b.blocks);

        RgbaPicture source;
        std::string error;
        ASSERT_TRUE(readPng(sourceDir() + "/assets/" + b.name + ".png", source, &error)) << error;
        ASSERT_EQ(source.width, decoded.width);
        ASSERT_EQ(source.height, decoded.height);

        ASSERT_EQ(reported.count(b.name), 1u) << "no figure in assets/packed-psnr.txt";
        const double expected = reported.at(b.name);
        const double actual = psnrAgainst(source, decoded);
        EXPECT_GE(actual, 30.0);
        // Infinity minus infinity is not a number, so an exact match is checked apart from the
        // tolerance.
        if (std::isinf(expected)) {
            EXPECT_TRUE(std::isinf(actual)) << actual;
        } else {
            EXPECT_NEAR(actual, expected, 0.005);  // printed to two decimals
        }
    }
}

// The opening picture is shown with its edge texels stretched over the
// screen around it: they must all be one colour, or the frame streaks.
TEST(BuiltinImages, TitleCardHasAnEvenBorder) {
    PixelImage decoded;
    ASSERT_TRUE(decodePackedImage(packedImage3, decoded));
    ASSERT_GT(decoded.width, 1);
    const uint32_t border = decoded.pixels[0];
    // Serves as last column and last row alike, which holds because the picture is square: 128
    // blocks a side, so 255.
    const int32_t last = decoded.width - 1;
    for (int32_t i = 0; i < decoded.width; ++i) {
        EXPECT_EQ(decoded.pixels[i], border) << "top row, x " << i;
        EXPECT_EQ(decoded.pixels[last * decoded.width + i], border) << "bottom row, x " << i;
        EXPECT_EQ(decoded.pixels[i * decoded.width], border) << "left column, y " << i;
        EXPECT_EQ(decoded.pixels[i * decoded.width + last], border) << "right column, y " << i;
    }
}

}  // namespace
