#pragma once
// Constants and conversions shared by the generator operations. Every
// float-to-integer conversion here is defined for every input (NaN, the
// infinities and huge values included), never undefined behaviour.
#include <cmath>
#include <cstdint>

namespace genmath {

// Operand conversions, all single precision: a fraction byte b is b * (1/255),
// so byte 255 is exactly 1.0; a ramp step byte is b * (1/4080); an angle byte
// is b * (180/255) degrees.
constexpr float inv255 = 1.0f / 255.0f;
constexpr float inv4080 = 1.0f / 4080.0f;
constexpr float inv32767 = 1.0f / 32767.0f;
constexpr float angleDegreesPerByte = 0.7058824f;
constexpr float twoPi = 6.2831855f;
constexpr float radiansPerDegree = 0.017453292f;

inline float fraction(uint8_t b) { return static_cast<float>(b) * inv255; }

// Truncation toward zero; NaN gives 0 and values beyond +-2^62 are clamped
// there (all such floats are whole numbers, so masking the result with a
// power of two minus one still wraps correctly for every finite value below).
inline int64_t truncToInt64(double v) {
    constexpr double limit = 4611686018427387904.0;  // 2^62
    if (std::fabs(v) < limit) return static_cast<int64_t>(v);  // NaN fails this test
    if (!(v == v)) return 0;
    return v > 0 ? static_cast<int64_t>(limit) : -static_cast<int64_t>(limit);
}

// Truncation toward zero into 32 bits: NaN gives 0, out-of-range values clamp.
inline int32_t truncToInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace genmath
