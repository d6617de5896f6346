/*
 * Computes layers from operands alone, with no input layer. The random operations seed a generator
 * of their own and draw from it in loop order, so reordering loops or draws changes the picture
 * for the same seed. Sums are formed in double and narrowed at fixed places; moving a cast can
 * change the stored values.
 */
#include "texgen/SourceOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "texgen/GenMath.h"
#include "texgen/ShortRandom.h"

namespace {

// r / 32767 as the generator draws it: r times the single-precision 1/32767.
double unitDraw(ShortRandom& random) { return random.next() * static_cast<double>(genmath::inv32767); }

}  // namespace

void Fill(GenLayer& layer, float value) { std::fill(layer.data, layer.data + layer.valueCount(), value); }

// Starts from one random value at (0, 0) and fills in the midpoints of an ever finer grid, each
// the mean of its neighbours plus a random offset. Neighbours beyond an edge wrap round: in a 4 x
// 4 layer the first midpoint (2, 2) has D(0, 0) as all four corners.
void Plasma(GenLayer& layer, int32_t seed, float smoothness) {
    ShortRandom random;
    random.seed(seed);
    const int32_t w = layer.width, h = layer.height;
    const float power = static_cast<float>(std::pow(2.0, static_cast<double>(smoothness)));
    const float f = static_cast<float>(1.0 / static_cast<double>(power));
    float amp = f;
    int32_t sx = w / 2, sy = h / 2;
    auto D = [&](int32_t x, int32_t y) -> float& { return layer.at(x, y); };
    // Reads amp by reference, so it follows the decay; an offset lies within half of amp either
    // way.
    auto jitter = [&] { return static_cast<double>(amp) * (unitDraw(random) - 0.5); };

    D(0, 0) = static_cast<float>(unitDraw(random));
    while (sx != 0 && sy != 0) {
        // First the centres of the grid's cells, because the second pass averages them with the
        // older grid points.
        for (int32_t x = sx; x < w; x += 2 * sx) {
            for (int32_t y = sy; y < h; y += 2 * sy) {
                const double sum = static_cast<double>(D(x + sx, y + sy)) + D(x + sx, y - sy) +
                                   D(x - sx, y + sy) + D(x - sx, y - sy);
                D(x, y) = static_cast<float>(0.25 * sum + jitter());
            }
        }
        for (int32_t x = 0; x < w; x += sx) {
            // Picks the points still empty, alternating by column: at sx = sy = 2 in a 4 x 4
            // layer, column 0 starts at y = 2 and column 2 at y = 0.
            const int32_t start = (x / sx) % 2 == 0 ? sy : 0;
            for (int32_t y = start; y < h; y += 2 * sy) {
                const double sum = static_cast<double>(D(x, y - sy)) + D(x, y + sy) + D(x + sx, y) +
                                   D(x - sx, y);
                D(x, y) = static_cast<float>(0.25 * sum + jitter());
            }
        }
        amp = amp * f;
        sx /= 2;
        sy /= 2;
    }
    // A non-square layer finishes its longer axis in one dimension, the
    // amplitude no longer decaying.
    for (; sx != 0; sx /= 2) {
        for (int32_t x = sx; x < w; x += 2 * sx)
            for (int32_t y = 0; y < h; ++y)
                D(x, y) = static_cast<float>(0.5 * (static_cast<double>(D(x + sx, y)) + D(x - sx, y)) + jitter());
    }
    // At most one of these two loops has work, since the loop above ends once sx or sy is 0. An 8
    // x 2 layer has 4 values after its square level, and the sx loop adds 4 and then 8 to reach
    // all 16.
    for (; sy != 0; sy /= 2) {
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = sy; y < h; y += 2 * sy)
                D(x, y) = static_cast<float>(0.5 * (static_cast<double>(D(x, y - sy)) + D(x, y + sy)) + jitter());
    }
}

void Cells(GenLayer& layer, int32_t seed, int32_t count, float gain) {
    ShortRandom random;
    random.seed(seed);
    const int32_t w = layer.width, h = layer.height;
    // A negative count is treated as 0; without points, every pixel keeps the starting value of
    // best.
    std::vector<int32_t> px(static_cast<size_t>(std::max(count, 0)));
    std::vector<int32_t> py(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        // Scales a draw to 0..w - 1: 16384 at width 256 gives 127. At width 4096 the product is at
        // most 32767 * 4095, which fits in 32 bits. Each point draws x before y.
        px[i] = random.next() * (w - 1) / 32767;
        py[i] = random.next() * (h - 1) / 32767;
    }
    // At 64 x 64 with gain 0.5, S is 256, so the stored value is the distance divided by 16.
    const float S = static_cast<float>((1.0 - static_cast<double>(gain)) * w * h * 0.125);
    const double invS = 1.0 / static_cast<double>(S);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            int32_t best = (w + h) * (w + h);
            for (size_t i = 0; i < px.size(); ++i) {
                const int32_t dx = px[i] - x, dy = py[i] - y;
                // Takes the shortest way round the edge: at width 256, dx = 250 gives 6 * 6 = 36
                // rather than 62500.
                const int32_t ex = std::min({dx * dx, (dx + w) * (dx + w), (dx - w) * (dx - w)});
                const int32_t ey = std::min({dy * dy, (dy + h) * (dy + h), (dy - h) * (dy - h)});
                if (ex + ey < best) best = ex + ey;
            }
            layer.data[x + y * w] = static_cast<float>(std::sqrt(best * invS));
        }
    }
}

void Radial(GenLayer& layer) {
    const int32_t w = layer.width, h = layer.height;
    const double cx = (w - 1) * 0.5, cy = (h - 1) * 0.5;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const float q = static_cast<float>(((cx - x) * (cx - x) + (cy - y) * (cy - y)) / (cx * cy));
            // A side of 1 makes cx * cy zero and q infinite or NaN; the comparison then fails and
            // the pixel becomes 0.
            layer.data[x + y * w] = q < 1.0f ? static_cast<float>(1.0 - static_cast<double>(q)) : 0.0f;
        }
    }
}

void BitPattern(GenLayer& layer, int32_t size, const uint8_t* pattern) {
    const int32_t w = layer.width, h = layer.height;
    for (int32_t y = 0; y < h; ++y) {
        // With size 16, y = 40 reads row 2, and the pattern repeats every 128 pixels. The test on
        // size also prevents a division by zero.
        const uint8_t row = pattern[size > 0 ? (y / size) & 7 : 0];
        for (int32_t x = 0; x < w; ++x) {
            const int32_t bit = size > 0 ? (x / size) & 7 : 0;
            layer.data[x + y * w] = (row >> bit) & 1 ? 1.0f : 0.0f;
        }
    }
}

void Ramp(GenLayer& layer, float phase, float xStep, float yStep) {
    const int32_t w = layer.width, h = layer.height;
    double rowStart = phase;
    for (int32_t y = 0; y < h; ++y) {
        double v = rowStart;
        for (int32_t x = 0; x < w; ++x) {
            // The wave has period 2: v = 0 gives 1, v = 0.5 gives 0.5, v = 1 gives 0 and v = 2
            // gives 1 again.
            const double g = std::fabs(v) * 0.5;
            layer.data[x + y * w] = static_cast<float>(std::fabs(2.0 * (g - std::trunc(g)) - 1.0));
            // Added step by step, so rounding builds up along the row; computing x * xStep instead
            // could give different values.
            v += xStep;
        }
        rowStart += yStep;
    }
}
