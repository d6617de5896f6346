#include "anim/SplineTrack.h"

SplineTrack::SplineTrack(int32_t count, int32_t* times, float* values, int32_t keyMode)
    : curve(new SplineCurve()) {
    curve->setKeys(KeyList{count, times, values}, keyMode);
    curve->computeTangents();
}

SplineTrack::~SplineTrack() {
    delete curve;  // releases the key arrays by their modes
}

const float& SplineTrack::value(int32_t time) {
    // A curve without keys has no value: the last result stands.
    if (curve->count > 0) {
        result = curve->evaluate(time);
    }
    return result;
}
