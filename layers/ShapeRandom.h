#pragma once
// The random source of the blob's shapes: one state for the whole program,
// 1 at start and never reseeded, so every run shows the same shapes.
#include <cstdint>

class ShapeRandom {
public:
    // state = state * 214013 + 2531011 (mod 2^32); yields bits 16..30, 0..32767.
    static int32_t next();
    // Back to the state at program start (for tests that check the first shapes).
    static void reset();

private:
    static uint32_t state;
};
