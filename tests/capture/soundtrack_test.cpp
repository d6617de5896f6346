// The capture's soundtrack from a real MP3: each frame's volume over exactly
// its own samples, the video's duration, nothing without music.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "capture/CaptureSoundtrack.h"
#include "capture/SoundtrackMixer.h"
#include "tests/compat/sound_files.h"
#include "tests/support/TestPaths.h"

using ::testing::HasSubstr;

namespace {

struct Mixed {
    SoundtrackResult result = SoundtrackResult::NoMusic;
    std::vector<int16_t> samples;  // interleaved stereo
    std::string error;
};

// Frames first, first + 1, ... at `volumes`, mixed one after another as a
// capture writes them.
Mixed mixFrames(const std::string& music, FrameRate rate, int64_t first, const std::vector<int>& volumes,
                const std::function<bool()>& stop = {}, const std::string& copyPath = "") {
    Mixed mixed;
    SoundtrackMixer mixer;
    mixed.result = mixer.open(music, copyPath.empty() ? music + ".copy" : copyPath, rate, 44100, stop, mixed.error);
    if (mixed.result != SoundtrackResult::Written) return mixed;
    std::vector<int16_t> pcm;
    for (size_t i = 0; i < volumes.size(); ++i) {
        mixer.mixFrame(first + static_cast<int64_t>(i), volumes[i], pcm);
        mixed.samples.insert(mixed.samples.end(), pcm.begin(), pcm.end());
    }
    return mixed;
}

TEST(CaptureSoundtrack, FrameStartsAreExactForFractionalRates) {
    EXPECT_EQ(frameStartSample(0, FrameRate{60, 1}, 44100), 0);
    EXPECT_EQ(frameStartSample(1, FrameRate{60, 1}, 44100), 735);
    EXPECT_EQ(frameStartSample(2760, FrameRate{60, 1}, 44100), 2028600);  // 46 s
    EXPECT_EQ(frameStartSample(1, FrameRate{60000, 1001}, 48000), 800);   // 800.8
    EXPECT_EQ(frameStartSample(60000, FrameRate{60000, 1001}, 48000), 48048000);
}

TEST(CaptureSoundtrack, EachFramesVolumeCoversItsOwnSamples) {
    const std::string dir = makeTempDir("soundtrack_volumes");
    const std::string mp3 = soundtest::makeTone(dir, "tone", 44100, 2, 3.0, 441.0, 0.5);
    const std::vector<int> volumes = {255, 255, 255, 0, 255, 128, 255, 64, 255, 255, 255, 255};
    const Mixed mixed = mixFrames(mp3, FrameRate{10, 1}, 0, volumes);  // 4410 samples a frame
    ASSERT_EQ(mixed.result, SoundtrackResult::Written) << mixed.error;
    const std::vector<int16_t>& samples = mixed.samples;
    ASSERT_EQ(samples.size(), 12u * 4410 * 2);

    // Away from the frame edges (the decoder's tone is steady there).
    auto level = [&](int frame) { return soundtest::rms(samples, frame * 4410 + 100, 4210, 0); };
    const double full = level(4);
    EXPECT_NEAR(full, 0.5 * 32768 / std::sqrt(2.0), 0.05 * full);
    for (size_t i = 3 * 4410 * 2; i < 4 * 4410 * 2; ++i) ASSERT_EQ(samples[i], 0) << "frame 3 is silent, at " << i;
    EXPECT_NEAR(level(5) / full, 128.0 / 255.0, 0.01);
    EXPECT_NEAR(level(7) / full, 64.0 / 255.0, 0.01);
    // The silence starts on frame 3's first sample and ends after its last.
    EXPECT_NE(samples[(3 * 4410 - 5) * 2], 0);
    EXPECT_NE(samples[(4 * 4410 + 5) * 2], 0);
}

TEST(CaptureSoundtrack, ARangeTakesTheMusicFromItsFirstFrame) {
    const std::string dir = makeTempDir("soundtrack_range");
    const std::string mp3 = soundtest::makeTone(dir, "tone", 44100, 2, 3.0, 441.0, 0.5);
    std::vector<int> volumes(50);
    for (size_t i = 0; i < volumes.size(); ++i) volumes[i] = static_cast<int>(i * 5);
    const FrameRate rate{25, 1};  // 1764 samples a frame
    const Mixed whole = mixFrames(mp3, rate, 0, volumes);
    const Mixed part = mixFrames(mp3, rate, 20, std::vector<int>(volumes.begin() + 20, volumes.begin() + 27));
    ASSERT_EQ(whole.result, SoundtrackResult::Written) << whole.error;
    ASSERT_EQ(part.result, SoundtrackResult::Written) << part.error;
    ASSERT_EQ(part.samples.size(), 7u * 1764 * 2);
    ASSERT_EQ(whole.samples.size(), 50u * 1764 * 2);
    EXPECT_TRUE(std::equal(part.samples.begin(), part.samples.end(), whole.samples.begin() + 20 * 1764 * 2));
}

TEST(CaptureSoundtrack, NoMusicFileMeansNoSoundtrack) {
    const std::string dir = makeTempDir("soundtrack_none");
    soundtest::writeBytes(dir + "/junk.mp3", std::vector<char>(5000, 'j'));
    // Each with its reason, for the one line the capture prints.
    const std::pair<std::string, std::string> cases[] = {{dir + "/missing.mp3", "No such file or directory"},
                                                         {dir + "/junk.mp3", "not MP3 music"},
                                                         {dir, "it is a directory"}};
    for (const auto& [music, reason] : cases) {
        const Mixed mixed = mixFrames(music, FrameRate{60, 1}, 0, {255});
        EXPECT_EQ(mixed.result, SoundtrackResult::NoMusic) << music;
        EXPECT_THAT(mixed.error, HasSubstr(reason)) << music << ": " << mixed.error;
    }
}

TEST(CaptureSoundtrack, AnUnwritableCopyOfTheMusicIsReported) {
    const std::string dir = makeTempDir("soundtrack_unwritable");
    const std::string fifo = dir + "/music.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Mixed mixed = mixFrames(fifo, FrameRate{60, 1}, 0, {255}, {}, dir + "/no/such/dir/copy");
    EXPECT_EQ(mixed.result, SoundtrackResult::WriteFailed);
    EXPECT_THAT(mixed.error, HasSubstr("no/such/dir/copy")) << mixed.error;
}

// A stop check that says yes once `ms` have passed.
std::function<bool()> stopAfter(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    return [deadline] { return std::chrono::steady_clock::now() >= deadline; };
}

// Writes `bytes` into the FIFO `path` (opening it waits for the reader),
// then holds it open `holdMs` more before closing.
std::thread feedFifo(const std::string& path, std::vector<char> bytes, int holdMs) {
    return std::thread([path, bytes = std::move(bytes), holdMs] {
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        close(fd);
    });
}

// Music through a FIFO (`--music <(...)`, a FIFO named tundrawaves.mp3):
// the same soundtrack as from the file once a writer comes; while none does,
// or while it stalls, the stop check ends the wait and nothing is left.
TEST(CaptureSoundtrack, MusicFromAFifoIsAwaitedUntilAskedToStop) {
    const std::string dir = makeTempDir("soundtrack_fifo");
    signal(SIGPIPE, SIG_IGN);  // as capture mode does: a writer whose reader left gets an error
    const std::string mp3 = soundtest::makeTone(dir, "tone", 44100, 2, 6.0, 441.0, 0.5);
    const std::vector<char> bytes = soundtest::readBytes(mp3);
    ASSERT_GT(bytes.size(), 100000u) << "more than a pipe holds at once";
    const std::string fifo = dir + "/tundrawaves.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<int> volumes(15, 200);
    const Mixed fromFile = mixFrames(mp3, FrameRate{10, 1}, 0, volumes);
    ASSERT_EQ(fromFile.result, SoundtrackResult::Written) << fromFile.error;

    const std::string copy = dir + "/music.copy";
    std::thread writer = feedFifo(fifo, bytes, 0);
    const Mixed fromFifo = mixFrames(fifo, FrameRate{10, 1}, 0, volumes, {}, copy);
    writer.join();
    EXPECT_EQ(fromFifo.result, SoundtrackResult::Written) << fromFifo.error;
    EXPECT_TRUE(fromFifo.samples == fromFile.samples);

    struct Case {
        const char* what;
        size_t fed;  // bytes written before the writer stalls; none: no writer comes
    };
    for (const Case& c : {Case{"no writer", 0}, Case{"a stalled writer", bytes.size() / 3}}) {
        std::thread stalled;
        if (c.fed) stalled = feedFifo(fifo, std::vector<char>(bytes.begin(), bytes.begin() + c.fed), 3000);
        const Mixed stopped = mixFrames(fifo, FrameRate{10, 1}, 0, volumes, stopAfter(300), copy);
        EXPECT_EQ(stopped.result, SoundtrackResult::Stopped) << c.what;
        if (stalled.joinable()) stalled.join();
        struct stat info;
        EXPECT_NE(stat(copy.c_str(), &info), 0) << c.what << ": the copy of the music was left";
    }
}

}  // namespace
