#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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

namespace {

// Runs `work` on a thread and says whether it ended within `limit`; when it
// did not, `release` is called (to let it end) before the thread is joined.
bool endsWithin(std::chrono::seconds limit, const std::function<void()>& work, const std::function<void()>& release) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool inTime = done;
    if (!inTime) release();
    worker.join();
    return inTime;
}

// A FIFO's writer, as a shell's `cat > fifo` or `<(...)` is: opens its end,
// writes the first `before` bytes, then stalls (holding its end open) until
// let go, writes the rest and closes.
class StallingWriter {
public:
    StallingWriter(const std::string& fifo, const std::vector<char>& bytes, size_t before)
        : thread_([this, fifo, &bytes, before] {
              const int fd = open(fifo.c_str(), O_WRONLY);
              if (fd < 0) return;
              writeAll(fd, bytes.data(), before);
              std::unique_lock<std::mutex> lock(mutex_);
              changed_.wait(lock, [this] { return released_; });
              lock.unlock();
              writeAll(fd, bytes.data() + before, bytes.size() - before);
              close(fd);
          }) {}
    ~StallingWriter() {
        release();
        thread_.join();
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    static void writeAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n <= 0) return;
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::thread thread_;
};

}  // namespace

// Music through a FIFO (a FIFO named tundrawaves.mp3, `--music <(...)`): the
// audio thread reads it and the show seeks it, so no call may wait for its
// writer. It is silent while it comes, its time counted as if it played, and
// once complete it plays from that time, sample for sample as the file does.
TEST(SoundStream, AFifoIsNeverWaitedForAndPlaysFromItsTimeOnceComplete) {
    const std::string dir = makeTempDir("sound_stream_fifo");
    signal(SIGPIPE, SIG_IGN);  // the writer may outlive a reader that gave up
    const std::string mp3 = makeTone(dir, "tone", 44100, 2, 3.0, 440.0, 0.5);
    const std::vector<char> bytes = soundtest::readBytes(mp3);
    const std::string fifo = dir + "/music.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    {
        // Nobody writes: silence whose time runs on, never a wait.
        SoundStream nobodyWrites;
        ASSERT_TRUE(endsWithin(std::chrono::seconds(5), [&] { EXPECT_TRUE(nobodyWrites.open(fifo.c_str())); }, [] {}))
            << "open waited for a writer";
        EXPECT_TRUE(nobodyWrites.waiting());
        EXPECT_FALSE(nobodyWrites.finished());
        std::vector<float> out(2 * 4410, 1.0f);
        EXPECT_EQ(nobodyWrites.read(out.data(), 4410), 0);
        for (float sample : out) ASSERT_EQ(sample, 0.0f);
        EXPECT_EQ(nobodyWrites.timeMs(), 100);
    }

    // The file played from 1.5 s: what the FIFO must give once it is complete.
    SoundStream fromFile;
    ASSERT_TRUE(fromFile.open(mp3.c_str()));
    ASSERT_TRUE(fromFile.seekTo(1500));
    std::vector<float> expected(2 * 22050);
    fromFile.read(expected.data(), 22050);

    // The writer stalls after its first 4 KiB (a tenth of a second of music),
    // as the issue's `(head -c 400000 t.mp3; sleep 25) > m` does.
    auto writer = std::make_unique<StallingWriter>(fifo, bytes, 4096);
    SoundStream stream;
    std::vector<float> got(2 * 22050, 1.0f);
    const bool inTime = endsWithin(std::chrono::seconds(10), [&] {
        EXPECT_TRUE(stream.open(fifo.c_str()));
        // The audio thread reads past what came; the show seeks, forward and back.
        stream.read(got.data(), 22050);
        stream.seekTo(2500);
        stream.seekTo(1000);
        stream.read(got.data(), 22050);
    }, [&] { writer->release(); });
    EXPECT_TRUE(inTime) << "reading or seeking waited for the stalled writer";
    for (float sample : got) ASSERT_EQ(sample, 0.0f) << "sound from a FIFO that is not complete";
    EXPECT_EQ(stream.timeMs(), 1500);  // 1000 ms, then half a second of silence
    EXPECT_EQ(stream.sourceRate(), 0);

    writer->release();
    writer.reset();  // the writer wrote all and closed its end
    for (int i = 0; i < 500 && stream.waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(stream.waiting());
    // Taken over on the next read, at the time it stands at.
    std::fill(got.begin(), got.end(), 1.0f);
    stream.read(got.data(), 22050);
    EXPECT_EQ(stream.sourceRate(), 44100);
    EXPECT_TRUE(got == expected) << "the FIFO's samples differ from the file's at 1.5 s";
    // Complete, it seeks back like a file.
    ASSERT_TRUE(stream.seekTo(1500));
    stream.read(got.data(), 22050);
    EXPECT_TRUE(got == expected) << "after a seek back the FIFO's samples differ from the file's";
}
