/*
 * Turns a pixel's position into a repeating threshold, which decides between two neighbouring ramp
 * steps.
 */
#include "tools/picgen/Dither.h"

#include <cmath>

double bayer2(int32_t x, int32_t y) {
    static const int kMatrix[2][2] = {{0, 2}, {3, 1}};
    // The added half keeps thresholds off 0 and 1: they run from 0.125 to 0.875.
    return (kMatrix[y & 1][x & 1] + 0.5) / 4.0;
}

double bayer4(int32_t x, int32_t y) {
    static const int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

Rgb ditherRamp(const std::vector<Rgb>& steps, double t, double threshold) {
    // The ramp must not be empty. Five steps at t = 0.6 give position 2.4: threshold 0.375 picks
    // step 3, 0.625 picks step 2.
    const double position = clamp01(t) * static_cast<double>(steps.size() - 1);
    const std::size_t lower = static_cast<std::size_t>(std::floor(position));
    // At t = 1 there is no step above to read.
    if (lower >= steps.size() - 1) return steps.back();
    const double fraction = position - static_cast<double>(lower);
    return fraction > threshold ? steps[lower + 1] : steps[lower];
}
