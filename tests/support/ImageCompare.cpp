/*
 * Decides whether a picture equals a stored PNG within a tolerance, and leaves evidence when it
 * does not. In update mode the picture is written as the new reference and nothing is compared.
 * Otherwise the reference is read, the sizes are checked, and one pass over the pixels both counts
 * the mismatches and fills a triple-width picture, which goes to disk only if a pixel failed.
 * Output names come from the reference's stem, so references need distinct stems to keep their
 * output files apart.
 */
#include "tests/support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/TestPaths.h"

bool updateReferencesRequested() {
    const char* flag = std::getenv("VELTA_UPDATE_REFERENCES");
    return flag && std::string(flag) == "1";
}

::testing::AssertionResult matchesReference(const RgbaPicture& actual,
                                            const std::string& referencePng,
                                            int tolerance) {
    namespace fs = std::filesystem;
    if (updateReferencesRequested()) {
        std::string error;
        fs::create_directories(fs::path(referencePng).parent_path());
        if (!writePng(referencePng, actual.width, actual.height, 4, actual.rgba.data(), &error))
            return ::testing::AssertionFailure() << "cannot update " << referencePng << ": " << error;
        return ::testing::AssertionSuccess() << "reference updated";
    }
    RgbaPicture expected;
    std::string error;
    if (!readPng(referencePng, expected, &error))
        return ::testing::AssertionFailure() << "cannot read reference " << referencePng << ": " << error;

    const fs::path outDir = fs::path(binaryDir()) / "test-output";
    fs::create_directories(outDir);
    const std::string stem = fs::path(referencePng).stem().string();
    const std::string actualPath = (outDir / (stem + ".actual.png")).string();
    const std::string sidePath = (outDir / (stem + ".side-by-side.png")).string();

    // This must return before the pixel loop, which indexes expected with the width and height of
    // actual.
    if (expected.width != actual.width || expected.height != actual.height) {
        writePng(actualPath, actual.width, actual.height, 4, actual.rgba.data(), nullptr);
        return ::testing::AssertionFailure()
               << "size " << actual.width << "x" << actual.height << " differs from reference "
               << expected.width << "x" << expected.height << "; actual written to " << actualPath;
    }

    long bad = 0;
    int firstX = -1, firstY = -1, worst = 0;
    std::vector<uint8_t> side(static_cast<size_t>(actual.width) * 3 * actual.height * 4, 0);
    const int w = actual.width;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            int diff = 0;
            for (int c = 0; c < 4; ++c) {
                int d = std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c]));
                // A pixel's difference is its worst channel, not a sum: channel differences 2, 0,
                // 5 and 1 give 5.
                diff = std::max(diff, d);
            }
            if (diff > tolerance) {
                if (bad == 0) { firstX = x; firstY = y; }
                ++bad;
            }
            worst = std::max(worst, diff);
            // The side picture has rows of 3 * w pixels. With w = 4, x = 2 and y = 1 the row
            // starts at 12, and the expected, actual and difference pixels are 14, 18 and 22.
            const size_t row = static_cast<size_t>(y) * w * 3;
            for (int c = 0; c < 4; ++c) {
                side[(row + x) * 4 + c] = expected.rgba[i + c];
                side[(row + w + x) * 4 + c] = actual.rgba[i + c];
                // Differences are shown eight times stronger, so 5 becomes 40 and 32 or more
                // becomes 255; alpha is forced to 255 so that the panel stays visible.
                side[(row + 2 * w + x) * 4 + c] = c == 3 ? 255 : static_cast<uint8_t>(std::min(255, diff * 8));
            }
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    writePng(actualPath, actual.width, actual.height, 4, actual.rgba.data(), nullptr);
    writePng(sidePath, w * 3, actual.height, 4, side.data(), nullptr);
    const size_t i = (static_cast<size_t>(firstY) * w + firstX) * 4;
    std::ostringstream out;
    out << bad << " pixels differ by more than " << tolerance << " (worst " << worst
        << ") from " << referencePng << "; first at (" << firstX << ", " << firstY << "): expected rgba("
        << int(expected.rgba[i]) << "," << int(expected.rgba[i + 1]) << "," << int(expected.rgba[i + 2]) << ","
        << int(expected.rgba[i + 3]) << ") got rgba(" << int(actual.rgba[i]) << "," << int(actual.rgba[i + 1])
        << "," << int(actual.rgba[i + 2]) << "," << int(actual.rgba[i + 3]) << "); actual: " << actualPath
        << ", side by side: " << sidePath;
    return ::testing::AssertionFailure() << out.str();
}
