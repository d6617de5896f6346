/*
 * Puts a bounded queue and a thread between the renderer and the wrapped sink. write() moves a
 * frame into queue_, and work() takes it out, writes it with the mutex released and hands the
 * buffer back through spare_. Both sides wait on the one condition variable, changed_, so each
 * waiter rechecks its own condition after waking.
 */
#include "capture/AsyncSink.h"

#include <chrono>
#include <utility>

namespace {
// How often a wait for the writer looks at the stop request: a signal is
// answered within this, and an idle renderer costs nothing to speak of.
constexpr std::chrono::milliseconds kStopPoll(20);
}  // namespace

// A depth of 0 becomes 1: with 0 the test for room could not hold, and write() would wait until a
// stop or a failure.
AsyncSink::AsyncSink(std::unique_ptr<CaptureSink> sink, size_t depth, std::function<bool()> stopRequested)
    : sink_(std::move(sink)), depth_(depth > 0 ? depth : 1), stopRequested_(std::move(stopRequested)) {}

AsyncSink::~AsyncSink() { stopWriter(true); }

bool AsyncSink::start(std::string& error) {
    if (!sink_->start(error)) return false;
    writer_ = std::thread([this] { work(); });
    return true;
}

bool AsyncSink::waitUnless(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
    while (!ready()) {
        if (stopRequested_ && stopRequested_()) return false;
        changed_.wait_for(lock, kStopPoll);
    }
    return true;
}

bool AsyncSink::write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
                      std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The frame being written counts too: at depth 3, one in the writer and two queued are full.
    const bool room = waitUnless(lock, [this] { return failed_ || queue_.size() + (writing_ ? 1 : 0) < depth_; });
    if (failed_) {
        error = error_;
        return false;
    }
    if (!room) {
        error = "capture stopped";
        return false;
    }
    queue_.push_back(Job{frame, volume, width, height, std::move(bgra)});
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly before a spare
    // may replace it.
    bgra = std::vector<uint8_t>();
    if (!spare_.empty()) {
        bgra = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
    return true;
}

void AsyncSink::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || closing_ || dropping_; });
        // closing_ alone does not end the loop while frames are queued; dropping_ does.
        if (dropping_ || queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Stands in for the popped frame while the mutex is free, so finish() does not take an
        // empty queue for finished work.
        writing_ = true;
        lock.unlock();
        std::string error;
        const bool ok = sink_->write(job.frame, job.volume, job.bgra, job.width, job.height, error);
        lock.lock();
        writing_ = false;
        spare_.push_back(std::move(job.bgra));
        if (!ok) {
            failed_ = true;
            error_ = error;
        }
        changed_.notify_all();
        if (failed_) return;
    }
}

void AsyncSink::stopWriter(bool dropQueued) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        if (dropQueued) {
            dropping_ = true;
            queue_.clear();
        }
    }
    changed_.notify_all();
    // Must come before the join, which would otherwise wait as long as the blocked write does.
    if (dropQueued) sink_->interrupt();
    if (writer_.joinable()) writer_.join();
}

bool AsyncSink::finish(std::string& error) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        closing_ = true;
        changed_.notify_all();
        // A stop returns with the writer still running; discard() or the destructor joins it.
        if (!waitUnless(lock, [this] { return failed_ || (queue_.empty() && !writing_); })) {
            error = "capture stopped";
            return false;
        }
    }
    stopWriter(false);
    // Read without the mutex: the join has ended the only thread that sets it.
    if (failed_) {
        error = error_;
        return false;
    }
    return sink_->finish(error);
}

void AsyncSink::discard() {
    stopWriter(true);
    sink_->discard();
}
