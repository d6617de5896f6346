/*
 * Turns timed keys into a smooth curve. setKeys copies or takes over the arrays and makes room for
 * one tangent per key, computeTangents fills these from neighbouring values, and evaluate blends
 * the two keys around a time with their tangents. With two or more keys, computeTangents has to
 * run after setKeys and before evaluate.
 */
#include "anim/SplineCurve.h"

#include <cstddef>

void SplineCurve::setKeys(const KeyList& keys, int32_t keyMode) {
    // Frees the old arrays by their old modes, so this must come before the modes are overwritten.
    release();
    valuesMode = keyMode;
    timesMode = keyMode;
    count = keys.count < 0 ? 0 : keys.count;
    const std::size_t n = static_cast<std::size_t>(count);
    if (keyMode == kKeysCopy) {
        // Own copies: the given arrays are never looked at again.
        if (n > 0) {
            values = new float[n];
            times = new int32_t[n];
            for (std::size_t i = 0; i < n; ++i) {
                values[i] = keys.values[i];
                times[i] = keys.times[i];
            }
        }
    } else {
        values = keys.values;
        times = keys.times;
    }
    // The tangents belong to the curve even when the keys are borrowed. They stay unset until
    // computeTangents runs.
    tangentsMode = kKeysOwnedTangents;
    tangents = n > 0 ? new float[n] : nullptr;
}

void SplineCurve::release() {
    if (valuesMode != kKeysBorrow && values != nullptr) {
        delete[] values;
    }
    if (tangentsMode != kKeysBorrow && tangents != nullptr) {
        delete[] tangents;
    }
    if (timesMode != kKeysBorrow && times != nullptr) {
        delete[] times;
    }
    values = nullptr;
    tangents = nullptr;
    times = nullptr;
}

void SplineCurve::computeTangents() {
    if (count < 2) {
        return;
    }
    // Uniform Catmull-Rom per key interval, key spacing deliberately ignored;
    // the ends take half the adjacent difference.
    tangents[0] = (values[1] - values[0]) * 0.5f;
    // Values 0, 10, 4 give tangents 5, 2, -3.
    for (int32_t i = 1; i < count - 1; ++i) {
        tangents[i] = (values[i + 1] - values[i - 1]) * 0.5f;
    }
    tangents[count - 1] = (values[count - 1] - values[count - 2]) * 0.5f;
}

float SplineCurve::evaluate(int32_t time) const {
    if (count < 1) {
        return 0.0f;
    }
    // Also settles a single key, whose tangent is never computed, and stops the search below from
    // running past the last key.
    if (count == 1 || time >= times[count - 1]) {
        return values[count - 1];
    }
    if (time < times[0]) {
        return values[0];
    }
    // Smallest i with time < times[i + 1]; keys sharing a time are skipped.
    int32_t i = 0;
    while (times[i + 1] <= time) {
        ++i;
    }
    // Here times[i] <= time < times[i + 1], so span is above zero. The 64-bit difference cannot
    // overflow, however far apart the keys are.
    const double span = static_cast<double>(static_cast<int64_t>(times[i + 1]) - times[i]);
    const float u = static_cast<float>(static_cast<double>(static_cast<int64_t>(time) - times[i]) / span);
    const double u1 = u;
    const double u2 = u1 * u1;
    const double u3 = u2 * u1;
    // Keys (0, 0) and (1000, 10) have tangents 5 and 5; at time 250, u is 0.25 and the sum is
    // 0.703125 + 0 - 0.234375 + 1.5625 = 2.03125.
    const double sum = (u3 - 2.0 * u2 + u1) * static_cast<double>(tangents[i]) +
                       (2.0 * u3 - 3.0 * u2 + 1.0) * static_cast<double>(values[i]) +
                       (u3 - u2) * static_cast<double>(tangents[i + 1]) +
                       (3.0 * u2 - 2.0 * u3) * static_cast<double>(values[i + 1]);
    return static_cast<float>(sum);
}
