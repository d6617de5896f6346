#pragma once
// makeKeys(count, t0, v0, t1, v1, ...): a SplineTrack that owns new key arrays.
// A template instead of C varargs, so an int literal given as a value is
// converted rather than read as a double (undefined behaviour with va_arg).
#include <cstddef>
#include <cstdint>
#include "anim/SplineTrack.h"

namespace keys_detail {
SplineTrack* adoptKeys(int32_t count, int32_t* times, float* values);

inline void fill(int32_t*, float*) {}

// Times are stored as 32-bit ints; values go through double to float,
// rounded to nearest.
template <typename Time, typename Value, typename... Rest>
void fill(int32_t* times, float* values, Time time, Value value, Rest... rest) {
    *times = static_cast<int32_t>(time);
    *values = static_cast<float>(static_cast<double>(value));
    fill(times + 1, values + 1, rest...);
}
}  // namespace keys_detail

template <typename... Pairs>
SplineTrack* makeKeys(int32_t count, Pairs... pairs) {
    static_assert(sizeof...(Pairs) % 2 == 0, "makeKeys takes (time, value) pairs");
    constexpr std::size_t n = sizeof...(Pairs) / 2;
    // count should equal the number of pairs; the curve never reads past them.
    const int32_t used = count < static_cast<int32_t>(n) ? (count < 0 ? 0 : count) : static_cast<int32_t>(n);
    int32_t* times = new int32_t[n > 0 ? n : 1];
    float* values = new float[n > 0 ? n : 1];
    keys_detail::fill(times, values, pairs...);
    return keys_detail::adoptKeys(used, times, values);
}
