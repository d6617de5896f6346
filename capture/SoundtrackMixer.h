#pragma once
// The soundtrack of a capture, mixed frame by frame while the frames are
// written: the music decoded by the live show's decoder, each frame's samples
// at the volume that frame set. The volume read after frame k applies from
// frame k's start to frame k+1's; sample boundaries are
// floor(k * sampleRate / frameRate) (frameStartSample). The music runs from
// frame 0 whichever frame is mixed first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/CaptureSoundtrack.h"
#include "compat/SoundStream.h"

class SoundtrackMixer {
public:
    SoundtrackMixer() = default;
    SoundtrackMixer(const SoundtrackMixer&) = delete;
    SoundtrackMixer& operator=(const SoundtrackMixer&) = delete;

    // Opens the music without waiting on it for ever. A regular file is read
    // directly. Anything else (a FIFO, a device) is first copied, up to
    // kMusicCopyLimit bytes, to `copyPath`, with waits that ask `stop` (a
    // FIFO nobody writes to would otherwise hold the capture for ever); the
    // copy's name is gone again when this returns. Written: the music is
    // open. NoMusic: it is missing or undecodable (a silent video), the reason
    // in `error`.
    // WriteFailed: the copy could not be written, with a reason. Stopped:
    // `stop` asked to end.
    SoundtrackResult open(const std::string& musicPath, const std::string& copyPath, FrameRate rate,
                          int sampleRate, const std::function<bool()>& stop, std::string& error);

    // Frame `frame`'s samples, 16-bit interleaved stereo, at `volume`
    // (0..255), into `pcm`. Frames come in increasing order; the music of
    // frames skipped over (those before the first one mixed) is decoded and
    // dropped.
    void mixFrame(int64_t frame, int volume, std::vector<int16_t>& pcm);

    int sampleRate() const { return sampleRate_; }

private:
    SoundStream music_;
    FrameRate rate_;
    int sampleRate_ = 44100;
    int64_t next_ = 0;          // the frame whose samples the decoder stands at
    std::vector<float> block_;  // reused for every frame
};
