#pragma once
// Time-varying scalar values. Time is a signed count of milliseconds.
#include <cstdint>

class Track {
public:
    virtual ~Track() = default;
    // A float held by the track, valid until the track is evaluated again or
    // destroyed; callers copy it at once.
    virtual const float& value(int32_t time) = 0;
};

class ConstTrack : public Track {
public:
    explicit ConstTrack(float value) : constant(value) {}
    const float& value(int32_t) override { return constant; }

    float constant;
};

class SineTrack : public Track {
public:
    SineTrack(float amplitude, float offset, float frequency);
    // sin(t * frequency * 2pi/1000) * amplitude + offset, frequency in cycles per second.
    const float& value(int32_t time) override;

    float result = 0.0f;
    float amplitude;
    float offset;
    float frequency;
};
