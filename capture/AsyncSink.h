#pragma once
// Any capture sink, written on a thread of its own: the renderer hands a
// frame over and draws the next one while the wrapped sink encodes and writes
// (PNG compression, the pipe to ffmpeg). At most `depth` frames wait, and
// their buffers go round between the renderer and the writer, so memory stays
// flat however long the capture.
//
// Contract:
//   - start(), write(), finish() and discard() are called from one thread
//     (the renderer's). The wrapped sink's start, finish and discard run on
//     that thread too, its write() only on the writer thread, and its
//     interrupt() from the renderer's while a write may be running.
//   - write() returns at once while the queue has room. When the wrapped
//     sink failed it returns false with that sink's error, one line as it
//     gave it. While it waits for room it asks `stopRequested` (a signal
//     arrived) every few milliseconds and returns false when it says so,
//     so a writer that is stuck never holds the renderer.
//   - finish() waits for every queued frame to be written, then finishes the
//     wrapped sink; asked to stop while it waits, it returns false.
//   - discard() never waits for a blocked write: queued frames are dropped,
//     the wrapped sink's interrupt() makes a write in progress fail at once
//     (a video encoder kills ffmpeg), then the wrapped sink discards.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "capture/CaptureSink.h"

class AsyncSink : public CaptureSink {
public:
    AsyncSink(std::unique_ptr<CaptureSink> sink, size_t depth, std::function<bool()> stopRequested);
    ~AsyncSink() override;
    AsyncSink(const AsyncSink&) = delete;
    AsyncSink& operator=(const AsyncSink&) = delete;

    bool start(std::string& error) override;
    // Swaps a reused buffer into `bgra` (or leaves it empty).
    bool write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
               std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

private:
    struct Job {
        int64_t frame;
        int volume;
        int width;
        int height;
        std::vector<uint8_t> bgra;
    };

    void work();
    // Waits until `ready` holds (true) or a stop is requested (false).
    bool waitUnless(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
    void stopWriter(bool dropQueued);

    std::unique_ptr<CaptureSink> sink_;
    size_t depth_;
    std::function<bool()> stopRequested_;
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<uint8_t>> spare_;  // buffers the writer is done with
    bool writing_ = false;                     // the writer holds a frame
    bool closing_ = false;                     // no more frames: write what is queued, then end
    bool dropping_ = false;                    // end now, queued frames unwritten
    bool failed_ = false;
    std::string error_;
};
