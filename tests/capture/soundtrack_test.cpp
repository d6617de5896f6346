// The capture's soundtrack from a real MP3: each frame's volume over exactly
// its own samples, the video's duration, nothing without music.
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
#include <vector>

#include "capture/CaptureSoundtrack.h"
#include "tests/compat/sound_files.h"
#include "tests/support/TestPaths.h"

namespace {

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

Wav readWav(const std::string& path) {
    std::vector<char> bytes = soundtest::readBytes(path);
    Wav wav;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 36, "data", 4))
        return wav;
    uint16_t channels;
    uint32_t rate, dataBytes;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    wav.rate = static_cast<int>(rate);
    wav.channels = channels;
    EXPECT_EQ(bytes.size(), 44u + dataBytes) << "the header must give the data's size";
    wav.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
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
    SoundtrackRequest request;
    request.musicPath = mp3;
    request.rate = FrameRate{10, 1};  // 4410 samples a frame
    request.volumes = {255, 255, 255, 0, 255, 128, 255, 64, 255, 255, 255, 255};
    request.firstFrame = 0;
    request.frameCount = 12;
    std::string error;
    const std::string wavPath = dir + "/out.wav";
    ASSERT_EQ(writeSoundtrack(request, wavPath, error), SoundtrackResult::Written) << error;
    Wav wav = readWav(wavPath);
    ASSERT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), 12u * 4410 * 2);

    // Away from the frame edges (the decoder's tone is steady there).
    auto level = [&](int frame) { return soundtest::rms(wav.samples, frame * 4410 + 100, 4210, 0); };
    const double full = level(4);
    EXPECT_NEAR(full, 0.5 * 32768 / std::sqrt(2.0), 0.05 * full);
    for (size_t i = 3 * 4410 * 2; i < 4 * 4410 * 2; ++i) ASSERT_EQ(wav.samples[i], 0) << "frame 3 is silent, at " << i;
    EXPECT_NEAR(level(5) / full, 128.0 / 255.0, 0.01);
    EXPECT_NEAR(level(7) / full, 64.0 / 255.0, 0.01);
    // The silence starts on frame 3's first sample and ends after its last.
    EXPECT_NE(wav.samples[(3 * 4410 - 5) * 2], 0);
    EXPECT_NE(wav.samples[(4 * 4410 + 5) * 2], 0);
}

TEST(CaptureSoundtrack, ARangeTakesTheMusicFromItsFirstFrame) {
    const std::string dir = makeTempDir("soundtrack_range");
    const std::string mp3 = soundtest::makeTone(dir, "tone", 44100, 2, 3.0, 441.0, 0.5);
    SoundtrackRequest whole;
    whole.musicPath = mp3;
    whole.rate = FrameRate{25, 1};  // 1764 samples a frame
    whole.volumes.assign(50, 255);
    for (size_t i = 0; i < whole.volumes.size(); ++i) whole.volumes[i] = static_cast<int>(i * 5);
    whole.frameCount = 50;
    SoundtrackRequest part = whole;
    part.firstFrame = 20;
    part.frameCount = 7;
    std::string error;
    ASSERT_EQ(writeSoundtrack(whole, dir + "/whole.wav", error), SoundtrackResult::Written) << error;
    ASSERT_EQ(writeSoundtrack(part, dir + "/part.wav", error), SoundtrackResult::Written) << error;
    Wav a = readWav(dir + "/whole.wav");
    Wav b = readWav(dir + "/part.wav");
    ASSERT_EQ(b.samples.size(), 7u * 1764 * 2);
    ASSERT_GE(a.samples.size(), 27u * 1764 * 2);
    EXPECT_TRUE(std::equal(b.samples.begin(), b.samples.end(), a.samples.begin() + 20 * 1764 * 2));
}

TEST(CaptureSoundtrack, NoMusicFileMeansNoSoundtrack) {
    const std::string dir = makeTempDir("soundtrack_none");
    soundtest::writeBytes(dir + "/junk.mp3", std::vector<char>(5000, 'j'));
    for (const std::string& music : {dir + "/missing.mp3", dir + "/junk.mp3"}) {
        SoundtrackRequest request;
        request.musicPath = music;
        request.volumes = {255};
        request.frameCount = 1;
        std::string error;
        EXPECT_EQ(writeSoundtrack(request, dir + "/out.wav", error), SoundtrackResult::NoMusic) << music;
        EXPECT_TRUE(soundtest::readBytes(dir + "/out.wav").empty()) << "no file may be left for " << music;
    }
}

TEST(CaptureSoundtrack, AnUnwritableTargetIsReported) {
    const std::string dir = makeTempDir("soundtrack_unwritable");
    SoundtrackRequest request;
    request.musicPath = soundtest::makeTone(dir, "tone", 44100, 2, 1.0, 441.0, 0.5);
    request.volumes = {255};
    request.frameCount = 1;
    std::string error;
    EXPECT_EQ(writeSoundtrack(request, dir + "/no/such/dir/out.wav", error), SoundtrackResult::WriteFailed);
    EXPECT_NE(error.find("out.wav"), std::string::npos) << error;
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
    SoundtrackRequest request;
    request.musicPath = mp3;
    request.rate = FrameRate{10, 1};
    request.volumes.assign(15, 200);
    request.frameCount = 15;
    std::string error;
    ASSERT_EQ(writeSoundtrack(request, dir + "/file.wav", error), SoundtrackResult::Written) << error;

    request.musicPath = fifo;
    std::thread writer = feedFifo(fifo, bytes, 0);
    EXPECT_EQ(writeSoundtrack(request, dir + "/fifo.wav", error), SoundtrackResult::Written) << error;
    writer.join();
    EXPECT_EQ(soundtest::readBytes(dir + "/fifo.wav"), soundtest::readBytes(dir + "/file.wav"));

    struct Case {
        const char* what;
        size_t fed;  // bytes written before the writer stalls; none: no writer comes
    };
    for (const Case& c : {Case{"no writer", 0}, Case{"a stalled writer", bytes.size() / 3}}) {
        std::thread stalled;
        if (c.fed) stalled = feedFifo(fifo, std::vector<char>(bytes.begin(), bytes.begin() + c.fed), 3000);
        request.stop = stopAfter(300);
        const std::string wav = dir + "/stopped.wav";
        EXPECT_EQ(writeSoundtrack(request, wav, error), SoundtrackResult::Stopped) << c.what;
        if (stalled.joinable()) stalled.join();
        struct stat info;
        EXPECT_NE(stat(wav.c_str(), &info), 0) << c.what << ": the WAV file was left";
        EXPECT_NE(stat((wav + ".music").c_str(), &info), 0) << c.what << ": the copy of the music was left";
    }
}

TEST(CaptureSoundtrack, TheMixStopsWhenAsked) {
    const std::string dir = makeTempDir("soundtrack_stop");
    SoundtrackRequest request;
    request.musicPath = soundtest::makeTone(dir, "tone", 44100, 2, 1.0, 441.0, 0.5);
    request.rate = FrameRate{60, 1};
    request.frameCount = 60;
    request.stop = [] { return true; };
    std::string error;
    EXPECT_EQ(writeSoundtrack(request, dir + "/out.wav", error), SoundtrackResult::Stopped);
    EXPECT_TRUE(soundtest::readBytes(dir + "/out.wav").empty()) << "no file may be left";
}

}  // namespace
