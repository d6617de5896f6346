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
    // The state now, and the value of the draw `index` (0 the next one) that
    // next() would give from a state without drawing: a jump ahead of the
    // same sequence, for shapes that depend on time alone.
    static uint32_t current() { return state; }
    static int32_t drawAfter(uint32_t from, uint64_t index);

private:
    static uint32_t state;
};
