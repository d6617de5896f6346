/*
 * Answers a time from the spline or from keyCurveValue, whichever the stretch between two keys
 * calls for, and keeps the answer in result_.
 */
#include "anim/CurveTrack.h"

CurveTrack::CurveTrack(int32_t count, const int32_t* times, const float* values, const KeyCurve* curves)
    : curves_(curves, curves + (count > 1 ? count - 1 : 0)) {
    spline_.setKeys(KeyList{count, const_cast<int32_t*>(times), const_cast<float*>(values)}, kKeysCopy);
    spline_.computeTangents();
}

const float& CurveTrack::value(int32_t time) {
    const int32_t count = spline_.count;
    if (count < 1) return result_;
    const int32_t* times = spline_.times;
    // Past this test times[0] <= time < times[count - 1], so the search below ends before it reads
    // beyond the last key.
    if (count == 1 || time >= times[count - 1] || time < times[0]) {
        result_ = spline_.evaluate(time);
        return result_;
    }
    // The stretch as the spline finds it: keys sharing a time are skipped.
    int32_t i = 0;
    while (times[i + 1] <= time) ++i;
    if (curves_[i] == KeyCurve::Smooth) {
        result_ = spline_.evaluate(time);
    } else {
        // Widened before subtracting, since the gap between keys far apart can overflow int32_t;
        // above 0, as times[i] <= time < times[i + 1].
        const double span = static_cast<double>(static_cast<int64_t>(times[i + 1]) - times[i]);
        const double u = static_cast<double>(static_cast<int64_t>(time) - times[i]) / span;
        result_ = keyCurveValue(curves_[i], spline_.values[i], spline_.values[i + 1], u);
    }
    return result_;
}
