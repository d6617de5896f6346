#pragma once
// What the capture's soundtrack is made of: where each frame's samples
// start, and how opening the music can end (capture/SoundtrackMixer mixes it).
#include <cstdint>

#include "capture/FrameRate.h"

enum class SoundtrackResult {
    Written,
    NoMusic,      // the music file is missing or undecodable: no audio stream
    WriteFailed,  // with a reason
    Stopped,      // the stop check asked to end; nothing is left
};

// Music that is not a regular file is copied before it is decoded, up to this.
constexpr int64_t kMusicCopyLimit = int64_t{64} << 20;

// The sample at which frame k starts.
int64_t frameStartSample(int64_t frame, const FrameRate& rate, int sampleRate);
