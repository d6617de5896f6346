#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "compat/Sound.h"
#include "tests/compat/sound_files.h"
#include "tests/support/TestPaths.h"

using soundtest::makeTone;

namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Waits until the disk device has played `ms` more of 16-bit stereo output
// at 44100 Hz. A phase measured on the wall clock comes out short when the
// machine is busy (the device thread runs late and never catches up), so
// the phases are measured in what the device played. Gives up after 20 s.
void playFor(const std::string& output, int ms) {
    const long target = fileSize(output) + static_cast<long>(ms) * 44100 / 1000 * 4;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fileSize(output) < target && std::chrono::steady_clock::now() < giveUp) pause(10);
}

// The device output that SDL's disk driver wrote: 16-bit stereo frames.
std::vector<int16_t> readOutput(const std::string& path) {
    const std::vector<char> bytes = soundtest::readBytes(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

enum class Level { Silent, Loud, Half, Other };

struct LevelRun {
    Level level;
    int blocks;
};

// Blocks of the output classified by loudness relative to a full tone, with
// neighbouring blocks of one level merged; blocks of no clear level (a
// change of volume inside a block) are dropped.
std::vector<LevelRun> levelRuns(const std::vector<int16_t>& stereo, double fullRms, int blockFrames) {
    std::vector<LevelRun> runs;
    const size_t frames = stereo.size() / 2;
    for (size_t first = 0; first + blockFrames <= frames; first += blockFrames) {
        bool allZero = true;
        for (size_t i = 2 * first; i < 2 * (first + blockFrames); ++i) allZero = allZero && stereo[i] == 0;
        const double ratio = soundtest::rms(stereo, first, blockFrames, 0) / fullRms;
        const Level level = allZero                         ? Level::Silent
                            : ratio > 0.9 && ratio < 1.1    ? Level::Loud
                            : ratio > 0.45 && ratio < 0.55 ? Level::Half
                                                            : Level::Other;
        if (level == Level::Other) continue;
        if (!runs.empty() && runs.back().level == level)
            ++runs.back().blocks;
        else
            runs.push_back({level, 1});
    }
    return runs;
}

std::string describe(const std::vector<LevelRun>& runs) {
    std::string out;
    for (const LevelRun& run : runs)
        out += std::string(run.level == Level::Silent ? "silent" : run.level == Level::Loud ? "loud" : "half") + " x" +
               std::to_string(run.blocks) + "; ";
    return out;
}

}  // namespace

class SoundDevice : public soundtest::SoundTest {
protected:
    // SDL's disk driver writes what the device plays into a file, at the pace
    // of a real device.
    static std::string useDiskDevice(const std::string& dir) {
        const std::string output = dir + "/device-output.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        return output;
    }
};

TEST_F(SoundDevice, ToneFollowsTheChannelVolume) {
    const std::string dir = makeTempDir("sound_device_volume");
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 4.0, 440.0, 0.5);
    const std::string output = useDiskDevice(dir);
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
    ASSERT_EQ(soundDeviceRate(), 44100);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(mp3.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    playFor(output, 200);  // the device plays silence until the stream starts
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
    playFor(output, 600);
    FSOUND_SetVolume(0, 0);
    playFor(output, 600);
    FSOUND_SetVolume(0, 127);
    playFor(output, 600);
    soundShutdown();  // closes the device and so the output file

    const std::vector<int16_t> out = readOutput(output);
    ASSERT_GT(out.size(), 2u * 44100u);
    // The loudest block is the tone at full volume: about its level before
    // MP3 coding.
    double fullRms = 0.0;
    for (size_t first = 0; first + 1024 <= out.size() / 2; first += 1024)
        fullRms = std::max(fullRms, soundtest::rms(out, first, 1024, 0));
    EXPECT_NEAR(fullRms, 0.5 / std::sqrt(2.0) * 32768.0, 1200.0);
    const std::vector<LevelRun> runs = levelRuns(out, fullRms, 1024);
    ASSERT_EQ(runs.size(), 4u) << describe(runs);
    EXPECT_EQ(runs[0].level, Level::Silent) << describe(runs);
    EXPECT_EQ(runs[1].level, Level::Loud) << describe(runs);
    EXPECT_EQ(runs[2].level, Level::Silent) << describe(runs);
    EXPECT_EQ(runs[3].level, Level::Half) << describe(runs);
    // Each phase lasted about 600 ms, about 26 blocks of 1024 frames.
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_GE(runs[i].blocks, 15) << describe(runs);

    // The half level is the gain 127 / 255 of the same steady tone.
    double loudSum = 0, halfSum = 0;
    size_t loudCount = 0, halfCount = 0;
    for (size_t first = 0; first + 1024 <= out.size() / 2; first += 1024) {
        const double level = soundtest::rms(out, first, 1024, 0);
        if (std::fabs(level / fullRms - 1.0) < 0.1) {
            loudSum += level;
            ++loudCount;
        } else if (std::fabs(level / fullRms - 0.5) < 0.05) {
            halfSum += level;
            ++halfCount;
        }
    }
    ASSERT_GT(loudCount, 0u);
    ASSERT_GT(halfCount, 0u);
    EXPECT_NEAR((halfSum / halfCount) / (loudSum / loudCount), 127.0 / 255.0, 0.01);
    // And it is the tone, unchanged in pitch.
    size_t loudStart = 0;
    while (loudStart < out.size() / 2 && out[2 * loudStart] == 0) ++loudStart;
    EXPECT_NEAR(soundtest::frequency(out, loudStart + 2048, 8192, 0, 44100), 440.0, 3.0);
}

TEST_F(SoundDevice, PlaysAFileOfAnotherRateAtTheDeviceRate) {
    const std::string dir = makeTempDir("sound_device_rate");
    const std::string mp3 = makeTone(dir, "mono22k", 22050, 1, 2.0, 440.0, 0.5);
    const std::string output = useDiskDevice(dir);
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(mp3.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(0, stream), 0);
    playFor(output, 700);
    soundShutdown();

    const std::vector<int16_t> out = readOutput(output);
    // Find the tone (the device may have played a little silence first).
    size_t start = 0;
    while (start < out.size() / 2 && out[2 * start] == 0) ++start;
    start += 4096;
    ASSERT_LT(start + 8192, out.size() / 2);
    EXPECT_NEAR(soundtest::frequency(out, start, 8192, 0, soundDeviceRate() ? soundDeviceRate() : 44100), 440.0, 3.0);
    // About the tone's level (MP3 coding loses a few per cent).
    EXPECT_NEAR(soundtest::rms(out, start, 8192, 1), 0.5 / std::sqrt(2.0) * 32768.0, 1200.0);
}

TEST_F(SoundDevice, MissingOrCorruptFileGivesANullStream) {
    const std::string dir = makeTempDir("sound_device_bad");
    soundtest::writeBytes(dir + "/corrupt.mp3", std::vector<char>(4096, 'x'));
    const std::string real = makeTone(dir, "real", 44100, 2, 0.5, 440.0, 0.5);
    EXPECT_TRUE(FSOUND_Init(44100, 1, 0));  // the test launcher's dummy device

    EXPECT_EQ(FSOUND_Stream_Open((dir + "/tundrawaves.mp3").c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open((dir + "/corrupt.mp3").c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(dir.c_str(), 0, 0, 0), nullptr);
    // Only whole files in the default mode are supported.
    EXPECT_EQ(FSOUND_Stream_Open(real.c_str(), 2, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(real.c_str(), 0, 100, 0), nullptr);
    // A null stream is never played, and the volume still goes to channel 0.
    EXPECT_EQ(FSOUND_Stream_Play(0, nullptr), -1);
    EXPECT_TRUE(FSOUND_SetVolume(0, 100));
    EXPECT_EQ(soundChannelVolume(0), 100);

    FSOUND_STREAM* stream = FSOUND_Stream_Open(real.c_str(), 0, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(1, stream), -1);  // there is one channel
    EXPECT_FALSE(FSOUND_SetVolume(1, 100));
    EXPECT_EQ(FSOUND_Stream_Play(-1, stream), 0);  // any free channel is channel 0
}

TEST_F(SoundDevice, WithoutADeviceTheShowRunsSilent) {
    struct Case {
        const char* driver;
        bool deviceOpens;
    };
    const Case cases[] = {{"dummy", true}, {"no-such-audio-driver", false}};
    const std::string dir = makeTempDir("sound_device_none");
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 1.0, 440.0, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        EXPECT_EQ(FSOUND_Init(44100, 1, 0), c.deviceOpens);
        FSOUND_STREAM* stream = FSOUND_Stream_Open(mp3.c_str(), 0, 0, 0);
        EXPECT_NE(stream, nullptr);
        EXPECT_EQ(FSOUND_Stream_Play(0, stream), c.deviceOpens ? 0 : -1);
        for (int volume = 255; volume >= 0; volume -= 51) {
            EXPECT_TRUE(FSOUND_SetVolume(0, volume));
            pause(20);
        }
        EXPECT_EQ(soundChannelVolume(0), 0);
        EXPECT_EQ(soundChannelGain(0), 0.0f);
        soundShutdown();
        EXPECT_EQ(soundChannelVolume(0), 255);
    }
}

using SoundVolume = soundtest::SoundTest;

TEST_F(SoundVolume, ClampedAndScaledTo255) {
    struct Case {
        int set, volume;
        float gain;
    };
    const Case cases[] = {{255, 255, 1.0f}, {0, 0, 0.0f}, {127, 127, 127.0f / 255.0f}, {300, 255, 1.0f}, {-5, 0, 0.0f}};
    EXPECT_EQ(soundChannelVolume(0), 255);  // full volume until set
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(FSOUND_SetVolume(0, c.set));
        EXPECT_EQ(soundChannelVolume(0), c.volume);
        EXPECT_FLOAT_EQ(soundChannelGain(0), c.gain);
    }
    EXPECT_EQ(soundChannelVolume(3), -1);
}

TEST_F(SoundVolume, InitStartsAtFullVolume) {
    // Whatever an earlier run left: a fresh start is heard, with a device or
    // without one.
    for (const char* driver : {"dummy", "no-such-audio-driver"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        EXPECT_TRUE(FSOUND_SetVolume(0, 0));
        const bool opened = FSOUND_Init(44100, 1, 0);
        EXPECT_EQ(opened, std::string(driver) == "dummy");
        EXPECT_EQ(soundChannelVolume(0), 255);
        EXPECT_FLOAT_EQ(soundChannelGain(0), 1.0f);
        if (opened) {  // once open, calling it again changes nothing
            EXPECT_TRUE(FSOUND_SetVolume(0, 40));
            EXPECT_TRUE(FSOUND_Init(44100, 1, 0));
            EXPECT_EQ(soundChannelVolume(0), 40);
        }
        soundShutdown();
    }
}
