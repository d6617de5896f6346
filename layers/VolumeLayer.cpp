#include "layers/VolumeLayer.h"

#include "compat/Sound.h"

int volumeLevel(float value) {
    // Written so that NaN fails the first test and becomes 0: converting NaN
    // to int is undefined.
    if (!(value >= 0.0f)) return 0;
    if (value > 1.0f) value = 1.0f;
    return static_cast<int>(value * 255.0);
}

void VolumeLayer::draw(int32_t time) { FSOUND_SetVolume(0, volumeLevel(volume.valueAt(time))); }
