/*
 * Paints the title card as one function of position, which paintTitleCard hands to the canvas.
 * Colours are laid over each other in order: halo, stars and sun slices above the horizon or
 * reflection below it, then the horizon line, the name and its dots over both. Shapes are given to
 * coverage as a distance less a radius or half-width, so values below zero lie inside. The stars
 * and the word's layout are worked out once, before painting.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/picgen/Pictures.h"
#include "tools/picgen/StrokeFont.h"

namespace {

using namespace palette;

constexpr double kSunX = 128, kSunY = 112, kSunRadius = 50;
constexpr double kHorizon = 136;

struct Star {
    double x, y, radius, brightness;
};

// Draws candidates from a fixed seed until 34 pass, so each run gives the same sky. Rejected
// candidates use up numbers too: changing a limit can move all the stars after it.
std::vector<Star> makeStars() {
    std::vector<Star> stars;
    uint32_t seed = 20261215u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits over 2^24 give a value from 0 up to but not including 1.
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    while (stars.size() < 34) {
        const Star s{24 + 208 * next(), 20 + 108 * next(), 0.45 + 0.5 * next(), 0.35 + 0.65 * next()};
        const double fromCentre = std::hypot(s.x - 128, s.y - 120);
        const double fromSun = std::hypot(s.x - kSunX, s.y - kSunY);
        if (fromCentre < 104 && fromSun > kSunRadius + 14 && s.y < kHorizon - 8) stars.push_back(s);
    }
    return stars;
}

// The sun in flat slices, warmer downwards, with the gaps between them
// thickening towards the horizon.
struct Slice {
    double top, bottom;
    Rgb colour;
};
// The gaps grow by half a unit each: 1.5, 2, 2.5, 3, 3.5.
const Slice kSlices[] = {
    {0, 99, {255, 214, 112}},     {100.5, 106, {255, 190, 84}}, {108, 113, {252, 164, 66}},
    {115.5, 120.5, {247, 136, 48}}, {123.5, 129.5, {232, 100, 42}}, {133, kHorizon, {214, 64, 40}},
};

// Null in a gap, where the halo then shows through.
const Slice* sliceAt(double y) {
    for (const Slice& s : kSlices) {
        if (y >= s.top && y < s.bottom) return &s;
    }
    return nullptr;
}

}  // namespace

void paintTitleCard(Canvas& canvas) {
    const std::vector<Star> stars = makeStars();
    const double tracking = 0.34;
    const double xHeight = 28;
    // Centres the word on x = 128. Its width is 3.54 of advances plus 4 * 0.34 of tracking, 4.9
    // x-heights or 137.2 pixels, so it starts at 59.4.
    const StrokeLayout word{128 - strokeTextWidth("velta", tracking) * xHeight / 2, 210, xHeight, tracking};

    canvas.paintSmooth(4, [&](double x, double y) {
        // Flat colours and hard (antialiased) edges throughout: smooth
        // gradients over large areas would band once packed.
        Rgb c = ink;
        const double fromSun = std::hypot(x - kSunX, y - kSunY);
        if (y < kHorizon) {
            // A halo of three flat rings, set on the horizon with the sun.
            static const double kRings[] = {kSunRadius + 36, kSunRadius + 22, kSunRadius + 10};
            static const Rgb kRingColours[] = {{22, 32, 68}, {38, 40, 84}, {70, 50, 88}};
            // Largest ring first, since each smaller one is painted over it.
            for (int k = 0; k < 3; ++k) c = mix(c, kRingColours[k], coverage(fromSun - kRings[k], 0.25));
            for (const Star& s : stars) {
                const double d = std::hypot(x - s.x, y - s.y);
                if (d < 2) c = mix(c, cream, coverage(d - 0.7, 0.25));
            }
            const Slice* slice = sliceAt(y);
            if (slice && fromSun < kSunRadius + 1) c = mix(c, slice->colour, coverage(fromSun - kSunRadius, 0.25));
        } else {
            // The sea, with the sun's broken reflection.
            for (int k = 0; k < 5; ++k) {
                const double lineY = 139.5 + 4.2 * k;
                const double half = 44 - 8 * k;
                const double thickness = 1.3 - 0.12 * k;
                const double dx = std::fabs(x - 128);
                // Leaves a gap on both sides of the middle: for the first line, half 44, from
                // about 15 to 20 units out.
                const bool broken = dx > half * 0.34 && dx < half * 0.46;
                if (broken) continue;
                const double a = coverage(std::fabs(y - lineY) - thickness / 2, 0.25) * coverage(dx - half, 0.25);
                c = mix(c, mix(sunYellow, red, k / 4.0), a * (0.95 - 0.13 * k));
            }
        }
        // The horizon, lit near the sun.
        const double glint = coverage(std::fabs(x - 128) - 88, 0.25);
        // The product keeps only what lies in both shapes: a thin line reaching 88 units either
        // way.
        c = mix(c, orange, glint * coverage(std::fabs(y - kHorizon) - 0.55, 0.25));

        // The name, and three small dots under it.
        const double stroke = strokeTextDistance("velta", word, x, y);
        c = mix(c, cream, coverage(stroke - 2.6, 0.25));
        for (int k = -1; k <= 1; ++k) {
            c = mix(c, orange, coverage(std::hypot(x - (128 + 11 * k), y - 227) - 1.8, 0.25));
        }
        return c;
    });
}
