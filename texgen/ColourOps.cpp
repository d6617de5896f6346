/*
 * Recolours pictures held as three separate float layers, one position at a time. HsvAdjust takes
 * each colour through adjustHsv to hue, saturation and value and back, Tint spreads one layer over
 * three, and Brighten lifts three layers towards 1 under a mask. The loop count comes from the
 * first layer passed, so the others must hold at least as many values. Results are not clamped and
 * may leave 0..1.
 */
#include "texgen/ColourOps.h"

#include <bit>
#include <cstdint>

#include "texgen/GenMath.h"

namespace {

struct Rgb {
    float r, g, b;
};

Rgb adjustHsv(float r, float g, float b, float hueShift, float satFactor, float valueFactor) {
    float max = r, min = r;
    if (g > max) max = g;
    if (b > max) max = b;
    if (g < min) min = g;
    if (b < min) min = b;
    const double delta = static_cast<double>(max) - min;
    const float s = max > 0.0f ? static_cast<float>(delta / max) : 0.0f;
    // Equal channels make delta 0, and returning here keeps it from being the divisor of the hue
    // below.
    if (s == 0.0f) {
        const float grey = static_cast<float>(static_cast<double>(max) * valueFactor);
        return {grey, grey, grey};
    }
    double hue;
    // Red is tested first, so yellow (1, 1, 0) takes this branch and gets 6 + 1 = 7, which wraps
    // to 1 when hueShift is 0.
    if (r == max)
        hue = 6.0 + (static_cast<double>(g) - b) / delta;
    else if (g == max)
        hue = 2.0 + (static_cast<double>(b) - r) / delta;
    else
        hue = 4.0 + (static_cast<double>(r) - g) / delta;
    float h = static_cast<float>(hue + 6.0 * static_cast<double>(hueShift));
    if (h >= 7.0f) h = h - 6.0f;
    const float sat = static_cast<float>(static_cast<double>(s) * satFactor);
    const float value = static_cast<float>(static_cast<double>(max) * valueFactor);
    // Sextants 1..6; a hue that is not finite (only from infinite or NaN
    // inputs) has no sextant and is taken as 1 rather than left undefined.
    int32_t d = genmath::truncToInt32(h);
    // Yellow with a hueShift of 1 sums to 13 and wraps once to 7; sextant 6 with f = 1 then makes
    // t equal value, which is still yellow.
    if (d > 6) d = 6;
    if (d < 1) d = 1;
    const double f = static_cast<double>(h) - d;
    // Across a sextant q falls from value to p while t rises from p to value, so neighbouring
    // sextants meet without a jump. With value 1, sat 0.5 and f 0.25, p is 0.5, q 0.875 and t
    // 0.625.
    const float p = static_cast<float>(static_cast<double>(value) * (1.0 - static_cast<double>(sat)));
    const float q = static_cast<float>(static_cast<double>(value) * (1.0 - static_cast<double>(sat) * f));
    const float t = static_cast<float>(static_cast<double>(value) * (1.0 - static_cast<double>(sat) * (1.0 - f)));
    switch (d) {
        case 1: return {q, value, p};
        case 2: return {p, value, t};
        case 3: return {p, q, value};
        case 4: return {t, p, value};
        case 5: return {value, p, q};
        default: return {value, t, p};
    }
}

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match itself.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

void HsvAdjust(GenLayer& red, GenLayer& green, GenLayer& blue, float hueShift, float satFactor, float valueFactor) {
    const int32_t n = red.valueCount();
    // Pictures hold long runs of one colour; a colour bit-identical to the
    // previous position's gives bit-identical results, so they are reused.
    Rgb lastIn{}, lastOut{};
    bool haveLast = false;
    for (int32_t i = 0; i < n; ++i) {
        const float r = red.data[i], g = green.data[i], b = blue.data[i];
        if (!haveLast || !sameBits(r, lastIn.r) || !sameBits(g, lastIn.g) || !sameBits(b, lastIn.b)) {
            lastIn = {r, g, b};
            lastOut = adjustHsv(r, g, b, hueShift, satFactor, valueFactor);
            haveLast = true;
        }
        red.data[i] = lastOut.r;
        green.data[i] = lastOut.g;
        blue.data[i] = lastOut.b;
    }
}

void Tint(const GenLayer& source, GenLayer& red, GenLayer& green, GenLayer& blue, float redFactor, float greenFactor,
          float blueFactor) {
    const int32_t n = source.valueCount();
    for (int32_t i = 0; i < n; ++i) {
        const double e = source.data[i];
        red.data[i] = static_cast<float>(e * redFactor);
        green.data[i] = static_cast<float>(e * greenFactor);
        blue.data[i] = static_cast<float>(e * blueFactor);
    }
}

void Brighten(const GenLayer& mask, GenLayer& a, GenLayer& b, GenLayer& c) {
    const int32_t n = mask.valueCount();
    for (int32_t i = 0; i < n; ++i) {
        const float x = a.data[i], y = b.data[i], z = c.data[i];
        float k = x;
        if (y > k) k = y;
        if (z > k) k = z;
        // Mask 0.5 over (0.8, 0.4, 0) gives g = 0.4 and the colour (0.88, 0.64, 0.4).
        const double g = static_cast<double>(mask.data[i]) * k;
        a.data[i] = static_cast<float>(g + x * (1.0 - g));
        b.data[i] = static_cast<float>(g + y * (1.0 - g));
        c.data[i] = static_cast<float>(g + z * (1.0 - g));
    }
}
