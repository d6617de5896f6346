/*
 * Combines layers value by value into dst, each operation handing its formula for one position to
 * forEach as a lambda. Only dst supplies the loop count, so the other layers must hold at least as
 * many values. Max and Min just compare and copy, so they need none of the conversions to double
 * that the sums and products make.
 */
#include "texgen/CombineOps.h"

namespace {

template <typename F>
void forEach(GenLayer& dst, F f) {
    const int32_t n = dst.valueCount();
    for (int32_t i = 0; i < n; ++i) f(i);
}

}  // namespace

void Add(GenLayer& dst, const GenLayer& src) {
    forEach(dst, [&](int32_t i) { dst.data[i] = static_cast<float>(static_cast<double>(src.data[i]) + dst.data[i]); });
}

void Subtract(GenLayer& dst, const GenLayer& src) {
    forEach(dst, [&](int32_t i) { dst.data[i] = static_cast<float>(static_cast<double>(dst.data[i]) - src.data[i]); });
}

void Multiply(GenLayer& dst, const GenLayer& src) {
    forEach(dst, [&](int32_t i) { dst.data[i] = static_cast<float>(static_cast<double>(src.data[i]) * dst.data[i]); });
}

void Max(GenLayer& dst, const GenLayer& src) {
    forEach(dst, [&](int32_t i) {
        const float s = src.data[i];
        if (s > dst.data[i]) dst.data[i] = s;
    });
}

void Min(GenLayer& dst, const GenLayer& src) {
    forEach(dst, [&](int32_t i) {
        const float s = src.data[i];
        if (s < dst.data[i]) dst.data[i] = s;
    });
}

void Dot3(GenLayer& dst, const GenLayer& a1, const GenLayer& a2, const GenLayer& a3, const GenLayer& b1,
          const GenLayer& b2, const GenLayer& b3) {
    forEach(dst, [&](int32_t i) {
        const double sum = static_cast<double>(a1.data[i]) * b1.data[i] + static_cast<double>(a2.data[i]) * b2.data[i] +
                           static_cast<double>(a3.data[i]) * b3.data[i];
        dst.data[i] = static_cast<float>(sum);
    });
}

void Mix(GenLayer& dst, const GenLayer& src, float t) {
    // t weighs what dst already holds: t = 0.25 with src 8 and dst 4 gives 0.75 * 8 + 0.25 * 4 =
    // 7.
    const double keep = 1.0 - static_cast<double>(t);
    forEach(dst, [&](int32_t i) {
        dst.data[i] = static_cast<float>(keep * src.data[i] + static_cast<double>(t) * dst.data[i]);
    });
}

void MaskMix(GenLayer& dst, const GenLayer& src, const GenLayer& mask) {
    forEach(dst, [&](int32_t i) {
        // A mask value of 1 keeps dst and 0 takes src; values outside 0..1 extrapolate.
        const double m = mask.data[i];
        dst.data[i] = static_cast<float>((1.0 - m) * src.data[i] + m * dst.data[i]);
    });
}
