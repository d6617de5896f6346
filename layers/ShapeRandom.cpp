/*
 * Steps one shared linear congruential generator; from state 1, next yields 41.
 */
#include "layers/ShapeRandom.h"

uint32_t ShapeRandom::state = 1;

int32_t ShapeRandom::next() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

void ShapeRandom::reset() { state = 1; }
