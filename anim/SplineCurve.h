#pragma once
// Keys and tangents of a cubic Hermite curve.
#include <cstdint>

// Key modes: how a curve holds the arrays it is given.
enum KeyMode : int32_t {
    kKeysCopy = 0,    // allocates its own arrays and copies
    kKeysAdopt = 1,   // keeps the given arrays and deletes them on release
    kKeysBorrow = 2,  // keeps the given arrays and never deletes them
    kKeysOwnedTangents = 3,
};

struct KeyList {
    int32_t count;
    int32_t* times;
    float* values;
};

class SplineCurve {
public:
    SplineCurve() = default;
    ~SplineCurve() { release(); }
    SplineCurve(const SplineCurve&) = delete;
    SplineCurve& operator=(const SplineCurve&) = delete;

    void setKeys(const KeyList& keys, int32_t keyMode);
    void release();
    void computeTangents();
    float evaluate(int32_t time) const;

    int32_t valuesMode = 0;
    int32_t tangentsMode = kKeysOwnedTangents;
    int32_t timesMode = 0;
    int32_t count = 0;
    float* values = nullptr;
    float* tangents = nullptr;
    int32_t* times = nullptr;
};
