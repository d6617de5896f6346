#pragma once
// A keyed track whose stretches between keys each have their own curve
// (KeyCurve). Smooth stretches are the spline's own: tangents from all the
// keys, as SplineTrack, so a track of smooth stretches only is the spline.
#include <cstdint>
#include <vector>

#include "anim/KeyCurve.h"
#include "anim/SplineCurve.h"
#include "anim/Track.h"

class CurveTrack : public Track {
public:
    // Copies the keys; curves[i] goes from key i to key i + 1 (count - 1 of them).
    CurveTrack(int32_t count, const int32_t* times, const float* values, const KeyCurve* curves);
    CurveTrack(const CurveTrack&) = delete;
    CurveTrack& operator=(const CurveTrack&) = delete;

    const float& value(int32_t time) override;

private:
    float result_ = 0.0f;
    SplineCurve spline_;
    std::vector<KeyCurve> curves_;
};
