#pragma once
// The 15-bit linear congruential generator of the random source operations.
// Each operation owns a fresh one, so equal operands give equal layers.
#include <cstdint>

class ShortRandom {
public:
    void seed(int32_t value) { state = value; }
    // state = (state * 15625 + 1) & 0x7fff; 0..32767. Unsigned arithmetic so
    // that any seed wraps instead of overflowing.
    int32_t next() {
        state = static_cast<int32_t>((static_cast<uint32_t>(state) * 15625u + 1u) & 0x7fffu);
        return state;
    }

    int32_t state = 0;
};
