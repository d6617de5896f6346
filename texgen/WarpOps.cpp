#include "texgen/WarpOps.h"

#include <cmath>

#include "texgen/GenMath.h"
#include "texgen/Sampler.h"

namespace {

// Whole periods off a coordinate until it lies in [0, size - 1): first down
// while at or past size - 1, then up while negative. Only finite values loop.
float wrapInto(float c, int32_t size) {
    const float last = static_cast<float>(size - 1), span = static_cast<float>(size);
    // Beyond 2^24 a step of one size no longer changes a float; such a
    // coordinate is left to the sampler's own wrapping.
    if (!(std::fabs(c) < 16777216.0f)) return c;
    while (c >= last) c = c - span;
    while (c < 0.0f) c = c + span;
    return c;
}

}  // namespace

void SineWarp(GenLayer& dst, const GenLayer& src, int32_t freqH, int32_t freqV, float ampH, float ampV, float phaseH,
              float phaseV) {
    const int32_t w = dst.width, h = dst.height;
    const double turnsH = static_cast<double>(genmath::twoPi) * static_cast<float>(freqH);
    const double turnsV = static_cast<double>(genmath::twoPi) * static_cast<float>(freqV);
    const double spanW = static_cast<float>(w - 1), spanH = static_cast<float>(h - 1);
    const double reachH = static_cast<double>(ampH) * w, reachV = static_cast<double>(ampV) * h;
    for (int32_t y = 0; y < h; ++y) {
        const float rowPhase = static_cast<float>(y) + phaseH;
        const double shiftH = reachH * std::sin(turnsH * rowPhase / spanW);
        for (int32_t x = 0; x < w; ++x) {
            const float columnPhase = static_cast<float>(x) + phaseV;
            float u = static_cast<float>(x + shiftH);
            float v = static_cast<float>(y + reachV * std::sin(turnsV * columnPhase / spanH));
            u = wrapInto(u, w);
            v = wrapInto(v, h);
            dst.data[x + y * w] = static_cast<float>(sampleBilinear(src, u, v));
        }
    }
}

void Lookup(GenLayer& dst, const GenLayer& src, const GenLayer& uLayer, const GenLayer& vLayer) {
    const int32_t w = dst.width, h = dst.height;
    const float spanW = static_cast<float>(w - 1), spanH = static_cast<float>(h - 1);
    for (int32_t i = 0; i < w * h; ++i) {
        const float a = uLayer.data[i], b = vLayer.data[i];
        const float u = (a - std::trunc(a)) * spanW;
        const float v = (b - std::trunc(b)) * spanH;
        dst.data[i] = static_cast<float>(sampleBilinear(src, u, v));
    }
}

void Displace(GenLayer& dst, const GenLayer& src, const GenLayer& xOffset, const GenLayer& yOffset, float strength) {
    const int32_t w = dst.width, h = dst.height;
    const double spanW = w - 1, spanH = h - 1;
    // With a finite strength, zero offsets land exactly on the pixel itself.
    const bool finiteStrength = std::isfinite(strength);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t i = x + y * w;
            const float xo = xOffset.data[i], yo = yOffset.data[i];
            if (xo == 0.0f && yo == 0.0f && finiteStrength) {
                dst.data[i] = static_cast<float>(samplePixel(src, x, y));
                continue;
            }
            const float u = static_cast<float>(x + spanW * xo * strength);
            const float v = static_cast<float>(y + spanH * yo * strength);
            dst.data[i] = static_cast<float>(sampleBilinear(src, u, v));
        }
    }
}
