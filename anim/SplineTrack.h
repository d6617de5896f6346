/*
 * Plays a keyed curve as a Track: the constructor sets the keys and computes the tangents, so
 * value() can evaluate at once.
 */
#pragma once
#include "anim/SplineCurve.h"
#include "anim/Track.h"

class SplineTrack : public Track {
public:
    // Arrays are held according to keyMode (see KeyMode).
    SplineTrack(int32_t count, int32_t* times, float* values, int32_t keyMode);
    ~SplineTrack() override;
    SplineTrack(const SplineTrack&) = delete;
    SplineTrack& operator=(const SplineTrack&) = delete;

    const float& value(int32_t time) override;

    // Kept as a member because value() returns a reference to it.
    float result = 0.0f;
    SplineCurve* curve;
};
