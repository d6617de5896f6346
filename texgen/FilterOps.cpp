/*
 * Filters layers through neighbouring values. The box blurs keep a running sum that gains the
 * value entering the window and loses the one leaving it, rather than adding up the whole window
 * each time. BlurAngle passes lines of slope exactly 0 to BlurX or BlurY and otherwise reads
 * between pixels through sampleFrom. The blurs wrap indices by masking with size - 1, so widths
 * and heights must be powers of two, and src must match dst in size. ZoomBlur works in place, so
 * its order of visits shapes the result.
 */
#include "texgen/FilterOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "texgen/GenMath.h"
#include "texgen/Sampler.h"

namespace {

// Stored as single, then raised by whole sizes until it is not negative.
// Only coordinates whose step by one size still changes them loop.
float nonNegative(double coordinate, int32_t size) {
    float c = static_cast<float>(coordinate);
    // From 2^24 upwards a single may not change when a small size is added, and the loop below
    // might never end. Written as a negated <, the test returns NaN here too. A coordinate of -300
    // with size 256 goes through -44 to 212.
    if (!(std::fabs(c) < 16777216.0f)) return c;
    while (c < 0.0f) c = c + static_cast<float>(size);
    return c;
}

double sampleFrom(const GenLayer& src, double u, double v) {
    return sampleBilinear(src, nonNegative(u, src.width), nonNegative(v, src.height));
}

// A radius of 2 covers 5 values and gives 0.2; radius 0 gives 1, which makes a blur a plain copy.
float boxFactor(int32_t radius) {
    const float n = static_cast<float>(2 * radius + 1);
    return 1.0f / n;
}

}  // namespace

void Convolve3x3(GenLayer& dst, const GenLayer& src, const float* weights) {
    const int32_t w = dst.width, h = dst.height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // At the edges x - 1 is -1 and x + 1 is w, so at() has to accept positions one step
            // outside the layer.
            double sum = 0.0;
            for (int32_t j = 0; j < 3; ++j) {
                sum += static_cast<double>(weights[3 * j]) * src.at(x - 1, y - 1 + j);
                sum += static_cast<double>(weights[3 * j + 1]) * src.at(x, y - 1 + j);
                sum += static_cast<double>(weights[3 * j + 2]) * src.at(x + 1, y - 1 + j);
            }
            dst.data[x + y * w] = static_cast<float>(sum);
        }
    }
}

void BlurX(GenLayer& dst, const GenLayer& src, int32_t radius) {
    const int32_t w = dst.width, h = dst.height, wm = w - 1;
    const float k = boxFactor(radius);
    // Rows are independent: four running sums advance side by side so their
    // additions overlap, each row seeing exactly its own sequence.
    constexpr int32_t lanes = 4;
    int32_t y = 0;
    for (; y + lanes <= h; y += lanes) {
        const float* row[lanes];
        float* out[lanes];
        double sum[lanes];
        for (int32_t l = 0; l < lanes; ++l) {
            row[l] = src.data + static_cast<size_t>(y + l) * w;
            out[l] = dst.data + static_cast<size_t>(y + l) * w;
            sum[l] = 0.0;
        }
        // Only the first 2 * radius values are summed here; the loop below adds the last one
        // before it writes. For radius 1 and the row 4, 8, 0, 0 the sum starts as 0 + 4, gains 8
        // and writes 12 / 3 = 4 at x = 0.
        for (int32_t t = -radius; t < radius; ++t)
            for (int32_t l = 0; l < lanes; ++l) sum[l] += row[l][t & wm];
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t l = 0; l < lanes; ++l) {
                // The window is complete only between the addition and the subtraction, so the
                // store must stay between them. The mask wraps negative indices too: -1 & 255 is
                // 255.
                sum[l] += row[l][(x + radius) & wm];
                out[l][x] = static_cast<float>(sum[l] * k);
                sum[l] -= row[l][(x - radius) & wm];
            }
        }
    }
    // Takes the rows that do not fill a group of four, which for a power of two means heights 1
    // and 2. The steps keep the order used above, so a row's result does not depend on which loop
    // handles it.
    for (; y < h; ++y) {
        const float* row = src.data + static_cast<size_t>(y) * w;
        float* out = dst.data + static_cast<size_t>(y) * w;
        double sum = 0.0;
        for (int32_t t = -radius; t < radius; ++t) sum += row[t & wm];
        for (int32_t x = 0; x < w; ++x) {
            sum += row[(x + radius) & wm];
            out[x] = static_cast<float>(sum * k);
            sum -= row[(x - radius) & wm];
        }
    }
}

void BlurY(GenLayer& dst, const GenLayer& src, int32_t radius) {
    // All columns advance together, row by row: each column's running sum
    // sees exactly the additions and subtractions of a column-by-column walk,
    // while the memory is read along rows.
    const int32_t w = dst.width, h = dst.height, hm = h - 1;
    const float k = boxFactor(radius);
    std::vector<double> sums(static_cast<size_t>(w), 0.0);
    // Preloads the rows from -radius to radius - 1, wrapped; the row at +radius enters in the main
    // loop, as in BlurX.
    for (int32_t t = -radius; t < radius; ++t) {
        const float* row = src.data + static_cast<size_t>(t & hm) * w;
        for (int32_t x = 0; x < w; ++x) sums[x] += row[x];
    }
    for (int32_t y = 0; y < h; ++y) {
        const float* entering = src.data + static_cast<size_t>((y + radius) & hm) * w;
        const float* leaving = src.data + static_cast<size_t>((y - radius) & hm) * w;
        float* out = dst.data + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            sums[x] += entering[x];
            out[x] = static_cast<float>(sums[x] * k);
            sums[x] -= leaving[x];
        }
    }
}

void BlurAngle(GenLayer& dst, const GenLayer& src, int32_t radius, float angleDegrees) {
    const int32_t w = dst.width, h = dst.height;
    float a = angleDegrees;
    // A line at 135 degrees is the same as one at -45, and 180 becomes 0, which ends in BlurX.
    if (a > 90.0f) a = a - 180.0f;
    const double tangent = std::tan(static_cast<double>(a) * genmath::radiansPerDegree);
    const float k = boxFactor(radius);
    // Splitting at 45 degrees keeps the sideways move per step at no more than about one pixel,
    // and keeps 1.0 / tangent away from a tangent near 0.
    if (std::fabs(a) < 45.0f) {
        const float slope = static_cast<float>(tangent);
        if (slope == 0.0f) {
            BlurX(dst, src, radius);
            return;
        }
        for (int32_t y0 = 0; y0 < h; ++y0) {
            float sum = 0.0f;
            for (int32_t t = -radius; t < radius; ++t)
                sum = static_cast<float>(sum + sampleFrom(src, t, y0 + static_cast<double>(slope) * t));
            for (int32_t x = 0; x < w; ++x) {
                const int32_t ahead = x + radius, behind = x - radius;
                sum = static_cast<float>(sum + sampleFrom(src, ahead, y0 + static_cast<double>(slope) * ahead));
                // Samples follow the exact slope, but the result goes to a whole row. With slope
                // 0.5, y0 = 255, x = 3 and h = 256 the row is (255 + 1) & 255 = 0. In one column
                // the lines differ only by y0, so they land on different rows and together fill
                // it.
                const int64_t row = (y0 + genmath::truncToInt64(static_cast<double>(slope) * x)) & (h - 1);
                dst.data[x + row * w] = static_cast<float>(static_cast<double>(sum) * k);
                sum = static_cast<float>(sum - sampleFrom(src, behind, y0 + static_cast<double>(slope) * behind));
            }
        }
    } else {
        // Steep lines advance by rows, so this is the number of columns moved per row: 60 degrees
        // gives about 0.577.
        const float step = static_cast<float>(1.0 / tangent);
        if (step == 0.0f) {
            BlurY(dst, src, radius);
            return;
        }
        for (int32_t x0 = 0; x0 < w; ++x0) {
            float sum = 0.0f;
            for (int32_t t = -radius; t < radius; ++t)
                sum = static_cast<float>(sum + sampleFrom(src, x0 + static_cast<double>(step) * t, t));
            for (int32_t y = 0; y < h; ++y) {
                const int32_t ahead = y + radius, behind = y - radius;
                sum = static_cast<float>(sum + sampleFrom(src, x0 + static_cast<double>(step) * ahead, ahead));
                // The shallow case with the axes exchanged: within one row each x0 lands on its
                // own column.
                const int64_t column = (x0 + genmath::truncToInt64(static_cast<double>(step) * y)) & (w - 1);
                dst.data[column + static_cast<int64_t>(y) * w] = static_cast<float>(static_cast<double>(sum) * k);
                sum = static_cast<float>(sum - sampleFrom(src, x0 + static_cast<double>(step) * behind, behind));
            }
        }
    }
}

void ZoomBlur(GenLayer& layer, float centreX, float centreY, float mix, float pull) {
    const int32_t w = layer.width, h = layer.height;
    // Centre fractions outside 0..1 (possible only in direct calls) are held
    // to the layer so that the passes stay inside it.
    const int32_t cx = static_cast<int32_t>(
        std::clamp<int64_t>(genmath::truncToInt64((w - 1) * static_cast<double>(centreX)), 0, w - 1));
    // In a layer 256 high a centreY of 0.5 gives trunc(127.5) = 127.
    const int32_t cy = static_cast<int32_t>(
        std::clamp<int64_t>(genmath::truncToInt64((h - 1) * static_cast<double>(centreY)), 0, h - 1));
    auto visit = [&](int32_t x, int32_t y) {
        float& value = layer.data[x + y * w];
        const double old = value;
        // With cx = 127, x = 27 and pull 0.1 the sample is taken at 27 + 10 = 37. A pull of 0
        // would sample the pixel itself.
        const float u = static_cast<float>(x + static_cast<double>(pull) * (cx - x));
        const float v = static_cast<float>(y + static_cast<double>(pull) * (cy - y));
        value = static_cast<float>(old + static_cast<double>(mix) * (sampleBilinear(layer, u, v) - old));
    };
    // Outwards from the centre: each sample lies between its pixel and the
    // centre, where this call has already written.
    for (int32_t y = cy; y >= 0; --y)
        for (int32_t x = cx; x >= 0; --x) visit(x, y);
    // The later passes start at cx + 1 or cy + 1, so no pixel is visited twice; a second visit
    // would blend it again.
    for (int32_t y = cy; y >= 0; --y)
        for (int32_t x = cx + 1; x < w; ++x) visit(x, y);
    for (int32_t y = cy + 1; y < h; ++y)
        for (int32_t x = cx; x >= 0; --x) visit(x, y);
    for (int32_t y = cy + 1; y < h; ++y)
        for (int32_t x = cx + 1; x < w; ++x) visit(x, y);
}
