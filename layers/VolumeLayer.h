#pragma once
// Draws nothing: sets the music's volume (channel 0) from a track each time
// it is rendered.
#include <cstdint>

#include "anim/TrackRef.h"
#include "layers/Layer.h"

class VolumeLayer : public Layer {
public:
    VolumeLayer() = default;

    void draw(int32_t time) override;
    // Drawing draws no pixel: the volume is set as drawing sets it.
    void advanceDraw(int32_t time) override { draw(time); }

    // 0.0 silent to 1.0 full; values outside are clamped.
    TrackRef volume{1.0f};
};

// A track value as the sound system's volume: clamped to 0..1, times 255,
// truncated. NaN gives 0.
int volumeLevel(float value);
