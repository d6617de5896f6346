/*
 * Combines three or four float layers of equal size into one picture, a pixel per value index.
 * Sizes are compared before the picture is allocated, so a mismatch leaves the caller's picture as
 * it was. The blue layer is the reference: it gives the picture its size and the loops their
 * count.
 */
#include "texgen/Packing.h"

namespace {

bool sameSize(const GenLayer& a, const GenLayer& b) { return a.width == b.width && a.height == b.height; }

}  // namespace

uint8_t packChannel(float value) {
    double scaled = static_cast<double>(value) * 255.0;
    // Written as selections so that the loops below stay free of branches:
    // NaN and everything below 0 give 0, everything from 255 up gives 255.
    scaled = scaled > 0.0 ? scaled : 0.0;
    scaled = scaled < 255.0 ? scaled : 255.0;
    // Truncates, so 0.5 (scaled to 127.5) gives 127. The clamping has to come first: converting
    // NaN or a double beyond int32's range would be undefined.
    return static_cast<uint8_t>(static_cast<int32_t>(scaled));
}

bool packRgb(const GenLayer& blue, const GenLayer& green, const GenLayer& red, PixelImage& image) {
    if (!sameSize(blue, green) || !sameSize(blue, red)) return false;
    image.allocate(blue.width, blue.height);
    const int32_t n = blue.valueCount();
    for (int32_t i = 0; i < n; ++i)
        image.pixels[i] = composePixel(packChannel(red.data[i]), packChannel(green.data[i]), packChannel(blue.data[i]), 0);
    return true;
}

bool packRgba(const GenLayer& blue, const GenLayer& green, const GenLayer& red, const GenLayer& alpha,
              PixelImage& image) {
    if (!sameSize(blue, green) || !sameSize(blue, red) || !sameSize(blue, alpha)) return false;
    image.allocate(blue.width, blue.height);
    const int32_t n = blue.valueCount();
    for (int32_t i = 0; i < n; ++i)
        image.pixels[i] = composePixel(packChannel(red.data[i]), packChannel(green.data[i]), packChannel(blue.data[i]),
                                       packChannel(alpha.data[i]));
    return true;
}
