#pragma once
// Numbered PNG files, one per frame, compressed on a worker thread so the
// renderer does not wait for zlib. Each file appears whole under its name
// (written under a temporary name, then renamed).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "capture/CaptureSink.h"
#include "capture/FramePath.h"

class PngSequenceWriter : public CaptureSink {
public:
    explicit PngSequenceWriter(FramePattern pattern) : pattern_(std::move(pattern)) {}
    ~PngSequenceWriter() override;

    bool start(std::string& error) override;
    bool write(int64_t frame, std::vector<uint8_t>& bgra, int width, int height, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;

private:
    struct Job {
        int64_t frame;
        int width;
        int height;
        std::vector<uint8_t> bgra;
    };

    void work();
    void stop();

    FramePattern pattern_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<uint8_t>> spare_;  // buffers handed back for reuse
    std::vector<int64_t> written_;
    std::string error_;
    bool closing_ = false;
};
