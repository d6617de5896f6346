#pragma once
// makeKeys(count, t0, v0, t1, v1, ...): a SplineTrack that owns new key arrays.
// A template instead of C varargs, so an int literal given as a value is
// converted rather than read as a double (undefined behaviour with va_arg).
#include <cstddef>
#include <cstdint>
#include "anim/SplineTrack.h"

namespace keys_detail {
SplineTrack* adoptKeys(int32_t count, int32_t* times, float* values);
}

template <typename... Pairs>
SplineTrack* makeKeys(int32_t count, Pairs... pairs) {
    static_assert(sizeof...(Pairs) % 2 == 0, "makeKeys takes (time, value) pairs");
    constexpr std::size_t n = sizeof...(Pairs) / 2;
    // count must equal the number of pairs; never read or write past them.
    const int32_t used = count < static_cast<int32_t>(n) ? (count < 0 ? 0 : count) : static_cast<int32_t>(n);
    int32_t* times = new int32_t[n > 0 ? n : 1];
    float* values = new float[n > 0 ? n : 1];
    double flat[sizeof...(Pairs) > 0 ? sizeof...(Pairs) : 1] = {static_cast<double>(pairs)...};
    for (int32_t i = 0; i < used; ++i) {
        times[i] = static_cast<int32_t>(flat[2 * i]);
        values[i] = static_cast<float>(flat[2 * i + 1]);
    }
    return keys_detail::adoptKeys(used, times, values);
}
