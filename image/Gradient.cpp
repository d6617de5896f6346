#include "image/Gradient.h"

namespace {

struct Rgb {
    int red, green, blue;
};

// Band k runs from colour k to colour k + 1; the last band returns to the first.
constexpr Rgb kBandColours[7] = {
    {255, 191, 81}, {221, 216, 0}, {104, 69, 0}, {66, 0, 15},
    {66, 53, 47},   {207, 43, 0},  {255, 191, 81},
};

// Double arithmetic one step at a time, then truncation toward zero: the
// channel values depend on exactly this rounding (13.999999999999998 -> 13).
uint32_t channel(double f, int start, int end, double e) {
    const double d = static_cast<double>(end - start) * e;
    const double v = static_cast<double>(start) + d;
    return static_cast<uint32_t>(static_cast<int>(f * v));
}

}  // namespace

void fillGradient(PixelImage& image) {
    const int32_t w = image.width;
    const int32_t h = image.height;
    for (int32_t x = 0; x < w; ++x) {
        // A single column is both the first and the last one: black, rather
        // than dividing by zero.
        const double a = w > 1 ? static_cast<double>(x) / static_cast<double>(w - 1) : 0.0;
        const double f = a < 0.5 ? a + a : 2.0 - (a + a);
        for (int k = 1; k <= 6; ++k) {
            const int32_t first = static_cast<int32_t>((static_cast<int64_t>(k - 1) * h) / 6);
            const int32_t end = static_cast<int32_t>((static_cast<int64_t>(k) * h) / 6);
            const Rgb& s = kBandColours[k - 1];
            const Rgb& t = kBandColours[k];
            for (int32_t y = first; y < end; ++y) {
                const double e = static_cast<double>(y - first) / static_cast<double>(end - first);
                image.pixels[x + static_cast<int64_t>(y) * w] =
                    composePixel(channel(f, s.red, t.red, e), channel(f, s.green, t.green, e),
                                 channel(f, s.blue, t.blue, e), 0);
            }
        }
    }
}
