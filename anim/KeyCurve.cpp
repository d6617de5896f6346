/*
 * Holds the table of curve names and blends two key values by the fraction of the way between
 * them.
 */
#include "anim/KeyCurve.h"

const KeyCurveRow kKeyCurves[] = {
    {"smooth", KeyCurve::Smooth, "a cubic through the keys around it (the default); it overshoots: between two "
                                 "equal keys next to a jump it swings past them"},
    {"linear", KeyCurve::Linear, "a straight line to the next key"},
    {"step", KeyCurve::Step, "the key's value, held until the next key"},
    {"ease", KeyCurve::Ease, "slow out of the key, slow into the next, never past either: equal keys hold exactly"},
};
const size_t kKeyCurveCount = sizeof kKeyCurves / sizeof kKeyCurves[0];

float keyCurveValue(KeyCurve curve, float a, float b, double u) {
    // In double, to - from stays finite even for huge floats of opposite sign.
    const double from = a, to = b;
    switch (curve) {
    case KeyCurve::Step:
        return a;
    case KeyCurve::Linear:
        return static_cast<float>(from + (to - from) * u);
    case KeyCurve::Ease:
        // The weight has zero slope at both ends; from 0 to 8, u = 0.25 weighs 0.15625 and gives
        // 1.25.
        return static_cast<float>(from + (to - from) * (u * u * (3.0 - 2.0 * u)));
    case KeyCurve::Smooth:
        break;
    }
    return a;  // Smooth is the spline's, not drawn here
}
