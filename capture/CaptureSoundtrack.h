#pragma once
// The soundtrack of a capture: the music decoded by the live show's decoder,
// with channel 0's volume applied exactly as the frames set it. The volume
// read after frame k applies from frame k's start to frame k+1's; sample
// boundaries are floor(k * sampleRate / frameRate).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/FrameRate.h"

enum class SoundtrackResult {
    Written,
    NoMusic,      // the music file is missing or undecodable: no audio stream
    WriteFailed,  // with a reason
    Stopped,      // the stop check asked to end; nothing is left
};

struct SoundtrackRequest {
    std::string musicPath;
    std::vector<int> volumes;  // 0..255 per frame, from frame 0
    int64_t firstFrame = 0;    // the frames the video holds
    int64_t frameCount = 0;
    FrameRate rate;
    int sampleRate = 44100;
    // Asked while the music is awaited (a FIFO whose writer has not come)
    // and between frames of the mix; true ends the work.
    std::function<bool()> stop;
};

// Writes 16-bit stereo PCM as a WAV file of exactly the video's duration.
// Music that is not a regular file (a FIFO, a device) is first copied, up to
// kMusicCopyLimit bytes, beside the WAV file (its name plus ".music"), with
// waits that ask the stop check: opening a FIFO could otherwise wait for
// ever.
SoundtrackResult writeSoundtrack(const SoundtrackRequest& request, const std::string& wavPath, std::string& error);

constexpr int64_t kMusicCopyLimit = int64_t{64} << 20;

// The sample at which frame k starts.
int64_t frameStartSample(int64_t frame, const FrameRate& rate, int sampleRate);
