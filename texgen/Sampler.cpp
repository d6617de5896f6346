/*
 * Blends the four pixels around (u, v), weighted by the fractional parts. Wrapping by mask needs
 * power-of-two sides: at width 256, column 255 is paired with column 0. y0 and y1 are row offsets
 * already multiplied by the width.
 */
#include "texgen/Sampler.h"

#include "texgen/GenMath.h"

double sampleBilinear(const GenLayer& layer, float u, float v) {
    const int64_t ix = genmath::truncToInt64(u);
    const int64_t iy = genmath::truncToInt64(v);
    const double fx = static_cast<double>(u) - static_cast<double>(ix);
    const double fy = static_cast<double>(v) - static_cast<double>(iy);
    const int64_t wm = layer.width - 1;
    const int64_t hm = layer.height - 1;
    const int64_t x0 = ix & wm, x1 = (ix + 1) & wm;
    const int64_t y0 = (iy & hm) * layer.width, y1 = ((iy + 1) & hm) * layer.width;
    const float* d = layer.data;
    return fx * (1.0 - fy) * d[x1 + y0] + fx * fy * d[x1 + y1] + (1.0 - fx) * (1.0 - fy) * d[x0 + y0] +
           (1.0 - fx) * fy * d[x0 + y1];
}
