#pragma once
// The wrapped bilinear sampler behind every warp and blur.
#include <cstdint>
#include <limits>

#include "texgen/GenLayer.h"
#include "texgen/GenMath.h"

// When several terms of a sum are NaN, which one the sum passes on (its sign
// and payload) depends on the order of the additions' operands, which the
// compiler may swap (a + b as b + a) differently in each place the sum is
// inlined: one build would then give -NaN where another gives +NaN. A NaN
// result is therefore always this one quiet NaN, whatever the build.
inline double canonicalNaN(double v) { return v != v ? std::numeric_limits<double>::quiet_NaN() : v; }

// Integer parts by truncation toward zero, both neighbours wrapped by masking,
// weights fx = u - ix and fy = v - iy; the four weighted terms are summed in
// double precision in the order (x1,y0), (x1,y1), (x0,y0), (x0,y1). The
// result is returned unrounded; a NaN result is canonicalNaN's. Negative positions are not wrapped first:
// -0.5 blends pixels 0 and 1 with weights 1.5 and -0.5.
inline double sampleBilinear(const GenLayer& layer, float u, float v) {
    const int64_t ix = genmath::truncToInt64(u);
    const int64_t iy = genmath::truncToInt64(v);
    const double fx = static_cast<double>(u) - static_cast<double>(ix);
    const double fy = static_cast<double>(v) - static_cast<double>(iy);
    const int64_t wm = layer.width - 1;
    const int64_t hm = layer.height - 1;
    const int64_t x0 = ix & wm, x1 = (ix + 1) & wm;
    const int64_t y0 = (iy & hm) * layer.width, y1 = ((iy + 1) & hm) * layer.width;
    const float* d = layer.data;
    return canonicalNaN(fx * (1.0 - fy) * d[x1 + y0] + fx * fy * d[x1 + y1] + (1.0 - fx) * (1.0 - fy) * d[x0 + y0] +
                        (1.0 - fx) * fy * d[x0 + y1]);
}

// sampleBilinear at a whole pixel (u = x, v = y exactly): the same sum with
// the weights fx = fy = +0 put in, so the result is bit-identical (the zero
// weights still turn a non-finite neighbour into NaN).
inline double samplePixel(const GenLayer& layer, int32_t x, int32_t y) {
    const int32_t wm = layer.width - 1, hm = layer.height - 1;
    const float* d = layer.data;
    const int64_t y0 = static_cast<int64_t>(y & hm) * layer.width, y1 = static_cast<int64_t>((y + 1) & hm) * layer.width;
    const int32_t x0 = x & wm, x1 = (x + 1) & wm;
    return canonicalNaN(0.0 * d[x1 + y0] + 0.0 * d[x1 + y1] + static_cast<double>(d[x0 + y0]) + 0.0 * d[x0 + y1]);
}
