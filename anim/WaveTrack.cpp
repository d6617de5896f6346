/*
 * Turns a time into periods, takes the shape's height there and scales it into result_.
 */
#include "anim/WaveTrack.h"

WaveTrack::WaveTrack(WaveShape shape, double periodMs, float amplitude, float offset, double phase)
    : shape_(shape), periodMs_(periodMs), amplitude_(amplitude), offset_(offset), phase_(phase) {}

const float& WaveTrack::value(int32_t time) {
    // With a period of 468.75 and a phase of 0.25, time 1875 gives x = 4.25.
    const double x = static_cast<double>(time) / periodMs_ + phase_;
    result_ = static_cast<float>(static_cast<double>(offset_) +
                                 static_cast<double>(amplitude_) * waveShapeValue(shape_, x));
    return result_;
}
