#include "layers/ShapeRandom.h"

uint32_t ShapeRandom::state = 1;

int32_t ShapeRandom::next() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

void ShapeRandom::reset() { state = 1; }

int32_t ShapeRandom::drawAfter(uint32_t from, uint64_t index) {
    // n + 1 steps of x -> a x + c as one affine map, composed by squaring.
    uint32_t multiplier = 1u, increment = 0u;           // the map so far
    uint32_t stepMultiplier = 214013u, stepIncrement = 2531011u;  // 2^i steps
    for (uint64_t steps = index + 1; steps != 0; steps >>= 1) {
        if (steps & 1u) {
            multiplier *= stepMultiplier;
            increment = increment * stepMultiplier + stepIncrement;
        }
        stepIncrement = stepIncrement * stepMultiplier + stepIncrement;
        stepMultiplier *= stepMultiplier;
    }
    const uint32_t value = from * multiplier + increment;
    return static_cast<int32_t>((value >> 16) & 0x7FFFu);
}
