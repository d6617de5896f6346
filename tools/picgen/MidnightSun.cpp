#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/picgen/Dither.h"
#include "tools/picgen/Pictures.h"

namespace {

using namespace palette;

// The show stretches this picture to 640 x 480, so it is laid out in those
// screen units: one texel is 2.5 x 1.875 of them and circles stay round.
// Detail is kept to 2 x 2 texel steps where it can be, so that the picture
// survives packing into 256 block patterns.
constexpr double kTexelWidth = 640.0 / 256.0;
constexpr double kTexelHeight = 480.0 / 256.0;
constexpr double kHorizon = 240;  // between texel rows 127 and 128, the picture's middle
constexpr double kSunX = 320, kSunRadius = 92;
constexpr Rgb kRose{198, 94, 112};

struct Floe {
    double u, v, rx, ry;
};
const Floe kFloes[] = {{118, 318, 60, 9}, {528, 352, 70, 12}, {446, 272, 26, 4}, {62, 428, 46, 10}, {206, 262, 20, 3}};

uint32_t hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 374761393u + b * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

bool inSunGap(double v) {
    static const double kGaps[][2] = {{190, 194}, {204, 209}, {218, 225}, {231, 236}};
    for (const auto& gap : kGaps) {
        if (v >= gap[0] && v < gap[1]) return true;
    }
    return false;
}

double hillHeight(double u) {
    const double away = std::fabs(u - kSunX);
    if (away < 118) return 0;
    const double h = 15 + 9 * std::sin(u * 0.021 + 1.3) + 5 * std::sin(u * 0.061 + 0.4);
    return h * std::min(1.0, (away - 118) / 40);
}

// One of the three small birds drawn as a 5 x 3 texel chevron.
bool birdAt(int32_t px, int32_t py) {
    static const int32_t kBirds[][2] = {{152, 40}, {162, 46}, {142, 50}};
    static const char* kShape[] = {"#...#", ".#.#.", "..#.."};
    for (const auto& b : kBirds) {
        const int32_t dx = px - b[0], dy = py - b[1];
        if (dx >= 0 && dx < 5 && dy >= 0 && dy < 3 && kShape[dy][dx] == '#') return true;
    }
    return false;
}

Rgb sky(int32_t px, int32_t py, double u, double v) {
    static const std::vector<Rgb> kRamp = {ink, navy, midBlue, dusk, kRose};
    const double t = std::pow(v / kHorizon, 1.4);
    Rgb c = ditherRamp(kRamp, t, bayer2(px, py));
    // Stars in the dark top, one texel in the corner of a 2 x 2 block.
    const bool blockCorner = px % 2 == 0 && py % 2 == 0;
    if (t < 0.2 && blockCorner && hash(static_cast<uint32_t>(px), static_cast<uint32_t>(py)) % 23 == 0) c = cream;
    if (birdAt(px, py)) c = ink;

    const double fromSun = std::hypot(u - kSunX, v - kHorizon);
    if (fromSun < kSunRadius) {
        if (!inSunGap(v)) {
            static const std::vector<Rgb> kSun = {paleYellow, sunYellow, orange, red};
            c = ditherRamp(kSun, (v - (kHorizon - kSunRadius)) / kSunRadius, bayer2(px, py));
        }
    } else if (fromSun < kSunRadius + 20) {
        // A dithered halo that thins out away from the disc.
        const double strength = 0.75 * (1 - (fromSun - kSunRadius) / 20);
        if (bayer2(px, py) < strength) c = fromSun < kSunRadius + 7 ? orange : kRose;
    }

    const double hill = hillHeight(u);
    if (hill > 0 && v > kHorizon - hill) c = v < kHorizon - hill + 4 && hill > 18 ? iceBlue : ink;
    return c;
}

Rgb sea(int32_t px, int32_t py, double u, double v) {
    const int32_t row = py - 128;
    static const std::vector<Rgb> kRamp = {midBlue, navy, ink};
    Rgb c = ditherRamp(kRamp, (v - kHorizon) / 200, bayer2(px, py));

    // Wave crests: dashed lines, further apart and longer towards the viewer.
    static const int32_t kWaveRows[] = {4, 8, 12, 18, 24, 32, 40, 50, 60, 72, 84, 98, 112, 126};
    for (std::size_t k = 0; k < std::size(kWaveRows); ++k) {
        if (row != kWaveRows[k]) continue;
        const double period = 36 + 10 * static_cast<double>(k);
        const double offset = static_cast<double>(hash(static_cast<uint32_t>(k), 7u) % 400);
        const double phase = std::fmod((px & ~1) * kTexelWidth + offset, period) / period;
        if (phase < 0.45) c = k < 5 ? skyBlue : midBlue;
    }

    // The sun's reflection: bars two texels tall, narrowing and dimming
    // towards the viewer, broken by a shimmer of gaps.
    const double depth = (v - kHorizon) / (480 - kHorizon);
    const double half = kSunRadius * (1 - 0.75 * depth);
    if (depth < 0.72 && std::fabs(u - kSunX) < half && (row / 2) % 2 == 0) {
        const uint32_t cell = static_cast<uint32_t>(px / 4);
        const bool gap = hash(cell, static_cast<uint32_t>(row / 4)) % 7 == 0;
        if (!gap) {
            static const std::vector<Rgb> kGlow = {paleYellow, sunYellow, orange, red, wine};
            c = ditherRamp(kGlow, depth * 1.35, bayer2(px, py));
        }
    }

    for (const Floe& f : kFloes) {
        const double e = std::hypot((u - f.u) / f.rx, (v - f.v) / f.ry);
        if (e < 1) c = v > f.v + f.ry * 0.3 ? skyBlue : (e < 0.8 ? cream : iceBlue);
    }
    return c;
}

}  // namespace

void paintMidnightSun(Canvas& canvas) {
    canvas.paintPixels([](int32_t px, int32_t py) {
        const double u = (px + 0.5) * kTexelWidth;
        const double v = (py + 0.5) * kTexelHeight;
        return v < kHorizon ? sky(px, py, u, v) : sea(px, py, u, v);
    });
}
