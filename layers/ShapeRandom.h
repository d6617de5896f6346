#pragma once
// The random source of the blob's shapes: one state for the whole program,
// 1 at start and set back to 1 whenever a show is built (Show's
// constructor), so every run, and every reload or replay of a show, draws
// the same shapes.
#include <cstdint>

class ShapeRandom {
public:
    // state = state * 214013 + 2531011 (mod 2^32); yields bits 16..30, 0..32767.
    static int32_t next();
    // Back to the state at program start: a show being built, or a test that
    // checks the first shapes.
    static void reset();

private:
    static uint32_t state;
};
