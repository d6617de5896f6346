/*
 * Computes a landscape pixel by pixel from hashed value noise, without stored random state, so a
 * pixel depends only on its position, the picture size and the seed. Two noise outlines and a
 * horizon sort each pixel into sky, far hills, meadow or lake. Its band then blends a colour from
 * further noise, and grain is added last. Each use of noise has its own seed offset, so the
 * patterns do not follow one another.
 */
#include "tools/vqpack/SyntheticPicture.h"

#include <algorithm>
#include <cmath>

namespace {

// Unsigned arithmetic wraps, so negative coordinates are fine here. The shifts fold high bits into
// the low ones, which are the bits lattice() keeps.
uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

double lattice(int32_t x, int32_t y, uint32_t seed) { return (hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smoothly interpolated value noise in [0, 1].
double valueNoise(double x, double y, uint32_t seed) {
    // Floor, not a plain cast, keeps cells even across zero: -0.5 lies in cell -1 at offset 0.5.
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    double tx = x - fx, ty = y - fy;
    // This easing has zero slope at 0 and 1, so cells join without creases; 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double top = lattice(ix, iy, seed) * (1 - tx) + lattice(ix + 1, iy, seed) * tx;
    const double bottom = lattice(ix, iy + 1, seed) * (1 - tx) + lattice(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Fractal sum of octaves, roughly in [0, 1].
double fractal(double x, double y, int octaves, uint32_t seed) {
    // Dividing by the summed amplitudes keeps the range independent of the octave count, which
    // must be at least 1 or this is 0 / 0.
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<uint32_t>(o) * 101u);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / total;
}

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t) {
    // Callers rely on this clamp: a weight below 0 leaves a unchanged and one above 1 gives b.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace

RgbaPicture syntheticLandscape(int32_t width, int32_t height, uint32_t seed) {
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    // Filling with 255 also sets alpha, which the loop below never writes.
    picture.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    // Features are laid out in a 256-unit frame so a larger picture shows
    // the same scene in finer detail.
    const double unit = 256.0 / std::max(width, height);
    const double horizon = 0.55 * height * unit;
    for (int32_t py = 0; py < height; ++py) {
        const double y = py * unit;
        for (int32_t px = 0; px < width; ++px) {
            const double x = px * unit;
            // The second coordinate is fixed, so the outline varies with x alone and stays between
            // horizon - 70 and horizon.
            const double ridge = horizon - 70 * fractal(x / 90, 0.5, 6, seed + 1);
            const double nearRidge = horizon - 30 * fractal(x / 40, 3.5, 5, seed + 2) + 8;
            Colour c;
            if (y < ridge) {
                const double sky = y / horizon;
                c = mix({40, 80, 160}, {250, 180, 120}, sky * sky);
                const double cloud = fractal(x / 50, y / 20, 6, seed + 3);
                c = mix(c, {245, 240, 235}, (cloud - 0.5) * 3);
                const double sun = std::hypot(x - 180, y - horizon + 40);
                // The sun is at full strength within 5 units of its centre and gone from 30 units
                // on.
                c = mix(c, {255, 245, 200}, 1.2 - sun / 25);
            } else if (y < nearRidge) {
                const double rock = fractal(x / 8, y / 8, 5, seed + 4);
                c = mix({70, 80, 110}, {150, 150, 170}, rock);
                c = mix(c, {200, 170, 150}, (ridge + 25 - y) / 25 * 0.6);
            } else if (y < horizon + 20) {
                const double grass = fractal(x / 4, y / 2, 6, seed + 5);
                c = mix({40, 90, 30}, {150, 160, 60}, grass);
                const double tree = fractal(x / 12, y / 12, 4, seed + 6);
                if (tree > 0.6) c = mix(c, {15, 40, 20}, (tree - 0.6) * 6);
            } else {
                // A lake mirroring the sky, broken by ripples.
                const double ripple = fractal(x / 30, y / 3, 5, seed + 7);
                // Reflects y about the shore at horizon + 20; ripples shift the result by up to
                // 12.5 units either way.
                const double mirrored = 2 * (horizon + 20) - y + 25 * (ripple - 0.5);
                const double sky = std::clamp(mirrored / horizon, 0.0, 1.0);
                c = mix({20, 50, 110}, {230, 160, 110}, sky * sky);
                c = mix(c, {10, 30, 60}, fractal(x / 6, y / 1.5, 4, seed + 8) - 0.3);
            }
            // Grain runs from -4 to 4 and is the same for all three channels, so it changes
            // brightness and hardly hue.
            const double grain = static_cast<double>(hash(px, py, seed + 9) % 9) - 4;
            uint8_t* out = &picture.rgba[4 * (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + px)];
            out[0] = static_cast<uint8_t>(std::clamp(c.r + grain, 0.0, 255.0));
            out[1] = static_cast<uint8_t>(std::clamp(c.g + grain, 0.0, 255.0));
            out[2] = static_cast<uint8_t>(std::clamp(c.b + grain, 0.0, 255.0));
        }
    }
    return picture;
}
