// Seeking, pausing and the playback rate of the music, on real MP3 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "compat/SoundControl.h"
#include "compat/SoundStream.h"
#include "tests/compat/sound_files.h"
#include "tests/support/TestPaths.h"

using soundtest::frequency;
using soundtest::makeTone;
using soundtest::rms;

namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A rising sweep: every moment of it sounds different.
std::string makeSweep(const std::string& dir, double seconds) {
    const std::string wav = dir + "/sweep.wav", mp3 = dir + "/sweep.mp3";
    EXPECT_EQ(soundtest::run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + std::to_string(seconds) +
                             " sine 200-2000 vol 0.5"),
              0);
    EXPECT_EQ(soundtest::run("lame --quiet -b 192 '" + wav + "' '" + mp3 + "'"), 0);
    return mp3;
}

std::vector<float> readFrames(SoundStream& stream, int frames, int* fromFile = nullptr) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    const int got = stream.read(out.data(), frames);
    if (fromFile) *fromFile = got;
    return out;
}

// The largest difference between `part` and `whole` from frame `first` on.
double largestDifference(const std::vector<float>& whole, size_t first, const std::vector<float>& part) {
    double largest = 0.0;
    for (size_t i = 0; i < part.size(); ++i) largest = std::max(largest, std::fabs(double(whole[2 * first + i]) - part[i]));
    return largest;
}

TEST(SoundStreamSeek, LandsOnTheSampleThatPlayingFromTheStartReaches) {
    const std::string dir = makeTempDir("sound_seek");
    const std::string mp3 = makeSweep(dir, 3.0);
    SoundStream reference;
    ASSERT_TRUE(reference.open(mp3.c_str()));
    const std::vector<float> whole = readFrames(reference, 3 * 44100);

    SoundStream stream;
    ASSERT_TRUE(stream.open(mp3.c_str()));
    EXPECT_EQ(stream.timeMs(), 0);
    // Forward, back, forward again.
    for (int ms : {1500, 250, 2000}) {
        SCOPED_TRACE(ms);
        ASSERT_TRUE(stream.seekTo(ms));
        EXPECT_EQ(stream.timeMs(), ms);
        const std::vector<float> part = readFrames(stream, 4410);
        EXPECT_LT(largestDifference(whole, static_cast<size_t>(ms) * 44100 / 1000, part), 1e-6);
        EXPECT_EQ(stream.timeMs(), ms + 100);
    }
    // Past the end: silent and finished; back to the start: the file again.
    ASSERT_TRUE(stream.seekTo(5000));
    int fromFile = -1;
    readFrames(stream, 4410, &fromFile);
    EXPECT_EQ(fromFile, 0);
    EXPECT_TRUE(stream.finished());
    ASSERT_TRUE(stream.seekTo(0));
    EXPECT_FALSE(stream.finished());
    EXPECT_LT(largestDifference(whole, 0, readFrames(stream, 4410)), 1e-6);
    SoundStream closed;
    EXPECT_FALSE(closed.seekTo(100));
}

TEST(SoundStreamRate, AFasterRateIsATapeRunFaster) {
    const std::string dir = makeTempDir("sound_rate");
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 3.0, 440.0, 0.5);
    struct Case {
        double factor;
    };
    for (const Case& c : {Case{2.0}, Case{0.5}}) {
        SCOPED_TRACE(c.factor);
        SoundStream stream;
        ASSERT_TRUE(stream.open(mp3.c_str()));
        EXPECT_EQ(stream.playbackRate(), 44100);
        stream.setPlaybackRate(static_cast<int>(44100 * c.factor));
        EXPECT_EQ(stream.playbackRate(), static_cast<int>(44100 * c.factor));
        const std::vector<float> out = readFrames(stream, 44100);  // one second played
        EXPECT_NEAR(stream.timeMs(), 1000 * c.factor, 2.0) << "seconds of the file per second played";
        EXPECT_NEAR(frequency(out, 11025, 22050, 0, 44100), 440.0 * c.factor, 3.0 * c.factor);
        EXPECT_NEAR(rms(out, 11025, 22050, 0), 0.35355, 0.35355 * 0.1);
    }
}

// The next test gets the driver the launcher chose, and a closed device.
using SoundControl = soundtest::SoundTest;

TEST_F(SoundControl, PauseSilencesTheDeviceAndHoldsTheStream) {
    const std::string dir = makeTempDir("sound_pause");
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 4.0, 440.0, 0.5);
    const std::string output = dir + "/device-output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    EXPECT_FALSE(FSOUND_SetPaused(0, true)) << "no device yet";
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(mp3.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_EQ(FSOUND_GetFrequency(0), 44100);
    EXPECT_FALSE(FSOUND_GetPaused(0));
    pause(500);
    ASSERT_TRUE(FSOUND_SetPaused(0, true));
    EXPECT_TRUE(FSOUND_GetPaused(0));
    const int heldAt = FSOUND_Stream_GetTime(stream);
    EXPECT_GT(heldAt, 300);
    pause(600);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), heldAt) << "a paused stream does not advance";
    // Seeking while paused moves the stream and keeps it paused.
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 2000));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 2000);
    EXPECT_TRUE(FSOUND_GetPaused(0));
    ASSERT_TRUE(FSOUND_SetPaused(0, false));
    pause(500);
    EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 2500, 200);
    EXPECT_FALSE(FSOUND_SetPaused(1, true));
    EXPECT_FALSE(FSOUND_SetFrequency(1, 44100));
    EXPECT_FALSE(FSOUND_Stream_SetTime(nullptr, 0));
    soundShutdown();

    // What the device played: the tone, about 600 ms of silence, the tone.
    const std::vector<char> bytes = soundtest::readBytes(output);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    const size_t block = 1024, frames = out.size() / 2;
    std::string levels;
    for (size_t first = 0; first + block <= frames; first += block) {
        const double level = rms(out, first, block, 0);
        const char mark = level == 0.0 ? '.' : level > 8000 ? '#' : '~';
        if (levels.empty() || levels.back() != mark) levels += mark;
    }
    // Leading silence is the device before the stream played.
    if (!levels.empty() && levels.front() == '.') levels.erase(0, 1);
    // A block that straddles a change may be of neither level.
    std::string plain;
    for (char mark : levels)
        if (mark != '~') plain += mark;
    EXPECT_EQ(plain, "#.#") << levels;
    // The longest silence after the tone first sounded.
    size_t silent = 0, longest = 0;
    bool sounded = false;
    for (size_t first = 0; first + block <= frames; first += block) {
        const bool quiet = rms(out, first, block, 0) == 0.0;
        sounded = sounded || !quiet;
        silent = quiet && sounded ? silent + 1 : 0;
        longest = std::max(longest, silent);
    }
    // The disk driver writes in real time, but a busy machine may let it
    // fall behind: the silence is most of the 600 ms pause, never much more.
    const double silentSeconds = double(longest * block) / 44100.0;
    EXPECT_GT(silentSeconds, 0.25);
    EXPECT_LT(silentSeconds, 1.0);
}

TEST_F(SoundControl, TheChannelsRateFollowsItsStream) {
    const std::string dir = makeTempDir("sound_frequency");
    const std::string mp3 = makeTone(dir, "tone22k", 22050, 2, 1.0, 440.0, 0.5);
    EXPECT_EQ(FSOUND_GetFrequency(0), 0) << "nothing playing";
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));  // the launcher's dummy device
    FSOUND_STREAM* stream = FSOUND_Stream_Open(mp3.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(FSOUND_SetFrequency(0, 44100)) << "no stream on the channel yet";
    ASSERT_EQ(FSOUND_Stream_Play(0, stream), 0);
    EXPECT_EQ(FSOUND_GetFrequency(0), 22050);
    EXPECT_TRUE(FSOUND_SetFrequency(0, 44100));
    EXPECT_EQ(FSOUND_GetFrequency(0), 44100);
    EXPECT_FALSE(FSOUND_SetFrequency(0, 0));
    EXPECT_EQ(FSOUND_GetFrequency(0), 44100);
}

}  // namespace
