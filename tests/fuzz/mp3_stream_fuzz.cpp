// Any file opened as the show's music: open, set a playback rate, seek, then
// read the whole stream at one of several output rates. Whatever the bytes,
// open either fails (and the stream is silent and cannot seek) or the stream
// yields samples in -1..1, then silence that stays silence; and it ends. A
// seek that succeeds puts the stream at the time asked for, to the millisecond.
#include <cmath>
#include <vector>

#include "compat/SoundStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr int kBlock = 1024;
// More frames than the largest input can hold, even at 8 kHz resampled to 48 kHz.
constexpr int64_t kMaxFrames = int64_t{1} << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::MemoryFile input("mp3");
    SoundStream stream;
    const bool opened = stream.open(input.hold(data, size).c_str());
    FUZZ_EXPECT(opened == (stream.sourceRate() > 0));
    FUZZ_EXPECT(opened != stream.finished());
    // The last byte picks the output rate (0: the file's own).
    static const int rates[] = {0, 8000, 44100, 48000};
    if (size > 0 && rates[data[size - 1] & 3] != 0) stream.setOutputRate(rates[data[size - 1] & 3]);
    // The byte before it picks a playback rate (0: the file's own) and a time to seek to.
    if (size > 1) {
        static const int playbackRates[] = {0, 11025, 44100, 96000};
        const int playback = playbackRates[data[size - 2] & 3];
        if (playback != 0) {
            stream.setPlaybackRate(playback);
            FUZZ_EXPECT(stream.playbackRate() == playback);
        }
        const int ms = (data[size - 2] >> 2) * 50;
        const int rate = stream.sourceRate();
        const bool sought = stream.seekTo(ms);
        FUZZ_EXPECT(opened || !sought);
        // (A damaged file may change its rate in the frames read after the seek.)
        if (sought && stream.sourceRate() == rate) FUZZ_EXPECT(stream.timeMs() <= ms && stream.timeMs() >= ms - 1);
    }

    std::vector<float> block(2 * kBlock);
    bool ended = false;
    int64_t total = 0;
    while (total < kMaxFrames) {
        const int fromFile = stream.read(block.data(), kBlock);
        FUZZ_EXPECT(fromFile >= 0 && fromFile <= kBlock);
        FUZZ_EXPECT(!ended || fromFile == 0);
        for (int i = 0; i < 2 * kBlock; ++i) {
            FUZZ_EXPECT(std::isfinite(block[i]) && block[i] >= -1.0f && block[i] <= 1.0f);
            // The file's frames come first; every frame after them is silent.
            if (i >= 2 * fromFile) FUZZ_EXPECT(block[i] == 0.0f);
        }
        total += fromFile;
        if (fromFile < kBlock) ended = true;
        if (ended && stream.finished()) break;
    }
    FUZZ_EXPECT(stream.finished());
    FUZZ_EXPECT(opened || total == 0);
    return 0;
}
