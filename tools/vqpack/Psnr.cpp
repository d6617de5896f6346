/*
 * Squared differences are summed as integers, so the sum is exact, and only their mean is turned
 * into decibels.
 */
#include "tools/vqpack/Psnr.h"

#include <cmath>
#include <cstddef>
#include <limits>

double psnr(const RgbaPicture& reference, const PixelImage& decoded) {
    if (reference.width != decoded.width || reference.height != decoded.height || decoded.pixels == nullptr) {
        return -1.0;
    }
    const std::size_t count = static_cast<std::size_t>(reference.width) * static_cast<std::size_t>(reference.height);
    uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t pixel = decoded.pixels[i];
        // A decoded pixel is one word with red in bits 16 to 23, while the reference holds
        // separate bytes in the order R, G, B, A.
        const int decodedRgb[3] = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                                   static_cast<int>(pixel & 0xFF)};
        for (int c = 0; c < 3; ++c) {
            const int diff = int{reference.rgba[4 * i + static_cast<std::size_t>(c)]} - decodedRgb[c];
            sum += static_cast<uint64_t>(diff * diff);
        }
    }
    if (sum == 0) return std::numeric_limits<double>::infinity();
    const double mse = static_cast<double>(sum) / static_cast<double>(3 * count);
    // A mean squared error of 1 gives about 48.13 dB.
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}
