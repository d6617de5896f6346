#pragma once
// How a keyed track goes from one key to the next: one row per curve, read
// by the show reader (curve=NAME), velta --print-language and the document's
// check.
#include <cstddef>
#include <cstdint>

enum class KeyCurve : uint8_t {
    Smooth,  // the cubic through the neighbouring keys (SplineCurve): may overshoot
    Linear,  // a straight line
    Step,    // the key's value until the next key
    Ease,    // a + (b - a) u^2 (3 - 2u): within its two keys, equal keys hold
};

struct KeyCurveRow {
    const char* name;
    KeyCurve curve;
    const char* meaning;
};

extern const KeyCurveRow kKeyCurves[];
extern const size_t kKeyCurveCount;

// From a (at u = 0) toward b (at u = 1) along a curve other than Smooth, u
// the fraction of the way between the two keys, 0 <= u < 1.
float keyCurveValue(KeyCurve curve, float a, float b, double u);
