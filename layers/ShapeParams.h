#pragma once
// The blob's shape: four (multiplier, exponent) pairs, each 0..4 when drawn
// at random. (p0, p1) sine and (p2, p3) cosine of the row angle, (p4, p5)
// sine and (p6, p7) cosine of the column angle.
#include <cstdint>

struct ShapeParams {
    int32_t p[8] = {};

    bool operator==(const ShapeParams&) const = default;
};
