// The writer thread between the renderer and a sink: frames in order off the
// render thread, buffers that go round, the sink's errors back to the
// renderer, and a stuck writer that never holds the renderer or shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture/AsyncSink.h"

namespace {

// Records what reaches it; fails at one frame, or blocks in write() until
// interrupted, when asked to.
class RecordingSink : public CaptureSink {
public:
    bool start(std::string&) override { return true; }
    bool write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
               std::string& error) override {
        // The lock covers the whole call, so interrupt() can get in only while the wait below has
        // released it.
        std::unique_lock<std::mutex> lock(mutex);
        frames.push_back(frame);
        volumes.push_back(volume);
        // An empty buffer gives -1, which no byte value from 0 to 255 can equal.
        firstBytes.push_back(bgra.empty() ? -1 : bgra[0]);
        sizesOk = sizesOk && bgra.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        // The address stands for the buffer's identity: the same storage coming back adds nothing
        // to the set.
        buffers.insert(bgra.data());
        threads.insert(std::this_thread::get_id());
        if (frame == failAt) {
            error = "disk full at frame " + std::to_string(frame);
            return false;
        }
        // The frame is already recorded by now, so a write that blocks or fails still counts in
        // frames.
        if (block) {
            blocked = true;
            // The wait gives up the mutex, without which interrupt() could never set the flag. The
            // predicate also covers an interrupt that came before the wait and ignores spurious
            // wakeups.
            woken.wait(lock, [this] { return interrupted; });
            error = "interrupted";
            return false;
        }
        return true;
    }
    bool finish(std::string&) override {
        finished = true;
        return true;
    }
    void discard() override { discarded = true; }
    void interrupt() override {
        std::lock_guard<std::mutex> lock(mutex);
        interrupted = true;
        woken.notify_all();
    }

    // No test writes a frame -1, so by default nothing fails.
    int64_t failAt = -1;
    bool block = false;
    std::mutex mutex;
    std::condition_variable woken;
    // sizesOk starts true and stays false after the first buffer whose size is not width * height
    // * 4.
    bool blocked = false, interrupted = false, finished = false, discarded = false, sizesOk = true;
    std::vector<int64_t> frames;
    std::vector<int> volumes;
    std::vector<int> firstBytes;
    std::set<const uint8_t*> buffers;
    std::set<std::thread::id> threads;
};

constexpr int kWidth = 64, kHeight = 48;

// The music's volume a frame set (a fade that starts over).
int volumeOf(int64_t frame) { return static_cast<int>(255 - frame % 256); }

// A frame as the renderer reads it back into the buffer it holds.
void drawInto(std::vector<uint8_t>& bgra, int64_t frame) {
    // 64 * 48 * 4 is 12288 bytes. A buffer that already has this size keeps its storage, so its
    // address can be recognised when it comes round again.
    bgra.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    std::fill(bgra.begin(), bgra.end(), static_cast<uint8_t>(frame));
}

TEST(CaptureAsyncSink, FramesReachTheSinkInOrderOnItsThreadInBuffersThatGoRound) {
    for (size_t depth : {1u, 2u, 3u}) {
        auto owned = std::make_unique<RecordingSink>();
        // Taken before the move: the unique_ptr changes hands but the sink stays at the same
        // address, so the test can still look into it.
        RecordingSink& sink = *owned;
        AsyncSink async(std::move(owned), depth, nullptr);
        std::string error;
        ASSERT_TRUE(async.start(error)) << error;
        std::vector<uint8_t> bgra;
        // Starting at 7 keeps frame numbers apart from queue positions. Frames 7 to 206 also fit
        // in one byte, so each has its own fill value.
        for (int64_t frame = 7; frame < 207; ++frame) {
            drawInto(bgra, frame);
            ASSERT_TRUE(async.write(frame, volumeOf(frame), bgra, kWidth, kHeight, error)) << error;
        }
        ASSERT_TRUE(async.finish(error)) << error;
        ASSERT_TRUE(sink.finished) << "finish waits for the queue, then finishes the sink";
        ASSERT_EQ(sink.frames.size(), 200u) << "depth " << depth;
        for (size_t i = 0; i < sink.frames.size(); ++i) {
            EXPECT_EQ(sink.frames[i], static_cast<int64_t>(i) + 7) << "depth " << depth;
            EXPECT_EQ(sink.volumes[i], volumeOf(sink.frames[i])) << "the soundtrack's volume goes with its frame";
            EXPECT_EQ(sink.firstBytes[i], (static_cast<int>(i) + 7) & 0xff)
                << "frame " << i + 7 << " holds another's pixels";
        }
        EXPECT_TRUE(sink.sizesOk);
        EXPECT_EQ(sink.threads.size(), 1u);
        EXPECT_EQ(sink.threads.count(std::this_thread::get_id()), 0u) << "written on the renderer's thread";
        // Memory stays flat: the queue's frames and the renderer's one, reused.
        EXPECT_LE(sink.buffers.size(), depth + 1) << "depth " << depth;
        EXPECT_FALSE(sink.discarded);
    }
}

TEST(CaptureAsyncSink, TheSinksErrorReachesTheRendererAndNothingAfterIsWritten) {
    auto owned = std::make_unique<RecordingSink>();
    RecordingSink& sink = *owned;
    sink.failAt = 5;
    AsyncSink async(std::move(owned), 2, nullptr);
    std::string error;
    ASSERT_TRUE(async.start(error));
    std::vector<uint8_t> bgra;
    int64_t frame = 0;
    // The counter outlives the loop because the failure may surface some writes after frame 5. How
    // many depends on timing, so only the bound of 100 is checked.
    for (; frame < 100; ++frame) {
        drawInto(bgra, frame);
        if (!async.write(frame, volumeOf(frame), bgra, kWidth, kHeight, error)) break;
    }
    EXPECT_LT(frame, 100) << "the error never reached the renderer";
    EXPECT_EQ(error, "disk full at frame 5");
    // A fresh string, so the text checked below must come from finish() and not from the failed
    // write.
    std::string finishError;
    EXPECT_FALSE(async.finish(finishError));
    EXPECT_EQ(finishError, "disk full at frame 5");
    EXPECT_FALSE(sink.finished) << "a failed sink is not completed";
    EXPECT_EQ(sink.frames.back(), 5) << "frames after the failure were written";
    async.discard();
    EXPECT_TRUE(sink.discarded);
}

TEST(CaptureAsyncSink, AStuckWriterHoldsNeitherTheRendererNorShutdown) {
    auto owned = std::make_unique<RecordingSink>();
    RecordingSink& sink = *owned;
    sink.block = true;  // an ffmpeg that stopped reading
    std::atomic<bool> signalled{false};
    // The flag is atomic because another thread sets it, and it is declared before the sink so
    // that it outlives the callback's user.
    AsyncSink async(std::move(owned), 2, [&signalled] { return signalled.load(); });
    std::string error;
    ASSERT_TRUE(async.start(error));
    std::thread signal([&signalled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        signalled = true;
    });
    std::vector<uint8_t> bgra;
    int accepted = 0;
    for (int64_t frame = 0; frame < 50; ++frame) {
        drawInto(bgra, frame);
        if (!async.write(frame, volumeOf(frame), bgra, kWidth, kHeight, error)) break;
        ++accepted;
    }
    // Joined before the checks, since destroying a thread that is still joinable ends the program.
    signal.join();
    // Frame 0 is stuck in the sink and frame 1 waits behind it, which makes two. The write of
    // frame 2 finds no room and returns false once the flag is set.
    EXPECT_EQ(accepted, 2) << "the queue must not grow past its depth";
    EXPECT_TRUE(sink.blocked);
    // The signal's way out: the writer is interrupted, not waited for.
    async.discard();
    EXPECT_TRUE(sink.interrupted);
    EXPECT_TRUE(sink.discarded);
    EXPECT_EQ(sink.frames.size(), 1u) << "queued frames are dropped, not written";
}

TEST(CaptureAsyncSink, FinishGivesUpOnAStuckWriterWhenAskedToStop) {
    auto owned = std::make_unique<RecordingSink>();
    RecordingSink& sink = *owned;
    sink.block = true;
    std::atomic<bool> signalled{false};
    AsyncSink async(std::move(owned), 2, [&signalled] { return signalled.load(); });
    std::string error;
    ASSERT_TRUE(async.start(error));
    std::vector<uint8_t> bgra;
    drawInto(bgra, 0);
    // One frame fits a depth of 2, so this write succeeds and the stuck writer is first felt in
    // finish().
    ASSERT_TRUE(async.write(0, 255, bgra, kWidth, kHeight, error));
    std::thread signal([&signalled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        signalled = true;
    });
    EXPECT_FALSE(async.finish(error));
    signal.join();
    EXPECT_FALSE(sink.finished);
    async.discard();
    EXPECT_TRUE(sink.interrupted);
}

}  // namespace
