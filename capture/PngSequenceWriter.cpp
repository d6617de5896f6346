#include "capture/PngSequenceWriter.h"

#include <cstdio>

#include "capture/CapturePng.h"

namespace {
// Enough to keep the worker busy while the renderer draws the next frames,
// few enough that memory stays small (under 1 MB each).
constexpr size_t kQueueLimit = 4;
}  // namespace

PngSequenceWriter::~PngSequenceWriter() { stop(); }

bool PngSequenceWriter::start(std::string&) {
    worker_ = std::thread([this] { work(); });
    return true;
}

bool PngSequenceWriter::write(int64_t frame, std::vector<uint8_t>& bgra, int width, int height, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kQueueLimit || !error_.empty(); });
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    queue_.push_back(Job{frame, width, height, std::move(bgra)});
    bgra.clear();
    if (!spare_.empty()) {
        bgra = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
    return true;
}

void PngSequenceWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        std::string error;
        const std::string path = framePathFor(pattern_, job.frame);
        const bool ok = writeCapturePng(path, job.width, job.height, job.bgra.data(), error);
        lock.lock();
        if (ok) {
            written_.push_back(job.frame);
        } else if (error_.empty()) {
            error_ = error;
        }
        spare_.push_back(std::move(job.bgra));
        changed_.notify_all();
        if (!error_.empty()) queue_.clear();
    }
}

void PngSequenceWriter::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool PngSequenceWriter::finish(std::string& error) {
    stop();
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    return true;
}

void PngSequenceWriter::discard() {
    stop();
    for (int64_t frame : written_) std::remove(framePathFor(pattern_, frame).c_str());
    written_.clear();
}
