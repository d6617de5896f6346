/*
 * Converts a frame in two passes over the same BGRA input: first one luma byte per pixel, then one
 * U and one V sample per 2 x 2 block. All three planes lie back to back in a single buffer.
 */
#include "capture/Yuv420.h"

#include <cstddef>

namespace {

// BT.601 in 8-bit fixed point (scaled by 256), studio range.
inline uint8_t lumaOf(int b, int g, int r) {
    // The weights add up to 220, so white gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235, and
    // black gives 16.
    return static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

}  // namespace

void bgraToYuv420(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& yuv) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const int halfWidth = width / 2, halfHeight = height / 2;
    const size_t chroma = static_cast<size_t>(halfWidth) * static_cast<size_t>(halfHeight);
    // A 4 x 2 frame takes 8 + 2 * 2 = 12 bytes.
    yuv.resize(pixels + 2 * chroma);
    uint8_t* yPlane = yuv.data();
    uint8_t* uPlane = yPlane + pixels;
    uint8_t* vPlane = uPlane + chroma;
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgra + static_cast<size_t>(y) * stride;
        uint8_t* out = yPlane + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) out[x] = lumaOf(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
    }
    for (int y = 0; y < halfHeight; ++y) {
        const uint8_t* top = bgra + static_cast<size_t>(2 * y) * stride;
        const uint8_t* bottom = top + stride;
        uint8_t* u = uPlane + static_cast<size_t>(y) * static_cast<size_t>(halfWidth);
        uint8_t* v = vPlane + static_cast<size_t>(y) * static_cast<size_t>(halfWidth);
        for (int x = 0; x < halfWidth; ++x) {
            const size_t at = static_cast<size_t>(8 * x);
            // Sums of four (up to 1020): the block's mean colour, times four.
            const int b = top[at] + top[at + 4] + bottom[at] + bottom[at + 4];
            const int g = top[at + 1] + top[at + 5] + bottom[at + 1] + bottom[at + 5];
            const int r = top[at + 2] + top[at + 6] + bottom[at + 2] + bottom[at + 6];
            // The shift by 10 divides by 256 for the weights and by 4 for the sums. Each row of
            // weights adds up to zero, so greys give 128; pure blue (b = 1020) gives 112 + 128 =
            // 240.
            u[x] = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
            v[x] = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
        }
    }
}
