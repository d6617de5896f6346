#pragma once
// A repeating shape: offset + amplitude * shape(t / period + phase), t the
// layer's clock in ms. The period is kept exact (a beat at 128 bpm is
// 468.75 ms), so a wave stays on the beat however long it runs.
#include "anim/Track.h"
#include "anim/WaveShape.h"

class WaveTrack : public Track {
public:
    WaveTrack(WaveShape shape, double periodMs, float amplitude, float offset, double phase);
    const float& value(int32_t time) override;

private:
    float result_ = 0.0f;
    WaveShape shape_;
    double periodMs_;  // above 0
    float amplitude_, offset_;
    double phase_;
};
