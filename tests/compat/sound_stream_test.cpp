#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "compat/SoundStream.h"
#include "tests/compat/sound_files.h"
#include "tests/support/TestPaths.h"

using soundtest::frequency;
using soundtest::makeTone;
using soundtest::rms;

// The decoder alone, on real MP3 files: what the audio callback plays.

TEST(SoundStream, DecodesAToneAtItsOwnRate) {
    const std::string dir = makeTempDir("sound_stream_own_rate");
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 1.0, 440.0, 0.5);
    SoundStream stream;
    ASSERT_TRUE(stream.open(mp3.c_str()));
    EXPECT_EQ(stream.sourceRate(), 44100);
    std::vector<float> out(2 * 44100);
    const int fromFile = stream.read(out.data(), 44100);
    EXPECT_GT(fromFile, 44100 * 95 / 100);
    // Middle half second: a full-scale 0.5 sine has an RMS of 0.5 / sqrt(2).
    EXPECT_NEAR(rms(out, 11025, 22050, 0), 0.35355, 0.35355 * 0.05);
    EXPECT_NEAR(rms(out, 11025, 22050, 1), 0.35355, 0.35355 * 0.05);
    EXPECT_NEAR(frequency(out, 11025, 22050, 0, 44100), 440.0, 2.0);
}

TEST(SoundStream, ResamplesToTheOutputRate) {
    struct Case {
        int fileRate, channels, outputRate;
    };
    const Case cases[] = {{22050, 1, 44100}, {48000, 2, 44100}, {44100, 2, 48000}, {32000, 2, 44100}};
    const std::string dir = makeTempDir("sound_stream_resample");
    for (const Case& c : cases) {
        const std::string name = "tone" + std::to_string(c.fileRate) + "x" + std::to_string(c.channels);
        SCOPED_TRACE(name + " played at " + std::to_string(c.outputRate));
        const std::string mp3 = makeTone(dir, name, c.fileRate, c.channels, 1.0, 440.0, 0.5);
        // The same file at its own rate: what the resampled sound must keep.
        SoundStream native;
        ASSERT_TRUE(native.open(mp3.c_str()));
        std::vector<float> nativeOut(2 * static_cast<size_t>(c.fileRate));
        native.read(nativeOut.data(), c.fileRate);
        const double nativeLevel = rms(nativeOut, c.fileRate / 4, c.fileRate / 2, 0);

        SoundStream stream;
        ASSERT_TRUE(stream.open(mp3.c_str()));
        EXPECT_EQ(stream.sourceRate(), c.fileRate);
        stream.setOutputRate(c.outputRate);
        std::vector<float> out(2 * static_cast<size_t>(c.outputRate) * 2);
        const int fromFile = stream.read(out.data(), 2 * c.outputRate);
        // One second of the file, whatever the output rate.
        EXPECT_NEAR(fromFile, c.outputRate, c.outputRate * 0.03);
        const size_t first = static_cast<size_t>(c.outputRate) / 4, count = static_cast<size_t>(c.outputRate) / 2;
        EXPECT_NEAR(frequency(out, first, count, 0, c.outputRate), 440.0, 2.0);
        EXPECT_NEAR(rms(out, first, count, 0), nativeLevel, nativeLevel * 0.01);
        // MP3 coding itself loses a little of the level.
        EXPECT_NEAR(nativeLevel, 0.35355, 0.35355 * 0.1);
        if (c.channels == 1) {
            // Mono comes out on both sides alike.
            for (size_t i = first; i < first + count; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
        }
    }
}

TEST(SoundStream, SilenceAfterTheEnd) {
    const std::string dir = makeTempDir("sound_stream_end");
    const std::string mp3 = makeTone(dir, "short", 44100, 2, 0.25, 440.0, 0.5);
    SoundStream stream;
    ASSERT_TRUE(stream.open(mp3.c_str()));
    std::vector<float> out(2 * 44100, 1.0f);
    const int fromFile = stream.read(out.data(), 44100);
    EXPECT_NEAR(fromFile, 11025, 1152);
    EXPECT_TRUE(stream.finished());
    for (size_t i = 2 * static_cast<size_t>(fromFile) + 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    std::vector<float> more(2 * 1000, 1.0f);
    EXPECT_EQ(stream.read(more.data(), 1000), 0);
    for (float sample : more) ASSERT_EQ(sample, 0.0f);
}

TEST(SoundStream, RefusesWhatItCannotDecode) {
    const std::string dir = makeTempDir("sound_stream_bad");
    const std::string real = makeTone(dir, "real", 44100, 2, 0.5, 440.0, 0.5);
    const std::vector<char> realBytes = soundtest::readBytes(real);

    std::vector<char> noise(64 * 1024);
    uint32_t state = 12345;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    soundtest::writeBytes(dir + "/empty.mp3", {});
    soundtest::writeBytes(dir + "/zeros.mp3", std::vector<char>(64 * 1024, 0));
    const std::string words = "this is a text file, not music\n";
    soundtest::writeBytes(dir + "/text.mp3", std::vector<char>(words.begin(), words.end()));
    soundtest::writeBytes(dir + "/noise.mp3", noise);
    soundtest::writeBytes(dir + "/header-only.mp3", std::vector<char>(realBytes.begin(), realBytes.begin() + 300));

    for (const char* name : {"missing.mp3", "empty.mp3", "zeros.mp3", "text.mp3", "noise.mp3", "header-only.mp3", ""}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;  // "" names the directory itself
        SoundStream stream;
        EXPECT_FALSE(stream.open(path.c_str()));
        EXPECT_TRUE(stream.finished());
        std::vector<float> out(256, 1.0f);
        EXPECT_EQ(stream.read(out.data(), 128), 0);
        for (float sample : out) ASSERT_EQ(sample, 0.0f);
    }
    SoundStream stream;
    EXPECT_FALSE(stream.open(nullptr));
}

// Music through a FIFO (a FIFO named tundrawaves.mp3, `--music <(...)`): read
// as it comes once a writer is there; with none, open must not wait for one.
TEST(SoundStream, AFifoIsReadAsItComesAndNeverWaitedFor) {
    const std::string dir = makeTempDir("sound_stream_fifo");
    signal(SIGPIPE, SIG_IGN);  // the writer may outlive a reader that gave up
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 2.0, 440.0, 0.5);
    const std::vector<char> bytes = soundtest::readBytes(mp3);
    const std::string fifo = dir + "/music.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const auto started = std::chrono::steady_clock::now();
    SoundStream nobodyWrites;
    EXPECT_FALSE(nobodyWrites.open(fifo.c_str()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "open waited for a writer";

    SoundStream fromFile;
    ASSERT_TRUE(fromFile.open(mp3.c_str()));
    std::vector<float> expected(44100 * 2);
    fromFile.read(expected.data(), 44100);

    // The writer opens its end first, as a shell's `cat > fifo` or `<(...)` has.
    std::atomic<bool> writerReady{false};
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        writerReady = true;
        if (fd < 0) return;
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
    });
    // Held open for reading so the writer's open returns; the stream opens its own.
    const int holder = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    for (int i = 0; i < 500 && !writerReady; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SoundStream fromFifo;
    const bool opened = fromFifo.open(fifo.c_str());
    close(holder);
    std::vector<float> got(44100 * 2);
    if (opened) fromFifo.read(got.data(), 44100);
    fromFifo.seekTo(0);  // a pipe cannot seek: must fail harmlessly
    writer.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(fromFifo.sourceRate(), 44100);
    EXPECT_TRUE(got == expected) << "the FIFO's samples differ from the file's";
}
