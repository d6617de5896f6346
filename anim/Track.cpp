#include "anim/Track.h"

#include <bit>
#include <cmath>

namespace {
// 2 * pi / 1000 rounded to single precision: one cycle per 1000 ms at
// frequency 1.
const double kCyclePerMs = static_cast<double>(std::bit_cast<float>(0x3BCDE32Eu));
}  // namespace

SineTrack::SineTrack(float amplitude_, float offset_, float frequency_)
    : amplitude(amplitude_), offset(offset_), frequency(frequency_) {}

const float& SineTrack::value(int32_t time) {
    const double phase = static_cast<double>(time) * static_cast<double>(frequency) * kCyclePerMs;
    result = static_cast<float>(std::sin(phase) * static_cast<double>(amplitude) + static_cast<double>(offset));
    return result;
}
