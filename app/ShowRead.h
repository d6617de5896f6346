#pragma once
// A show file read and checked on a thread of its own: a big show takes tens
// of milliseconds to read, which the frame loop of a playing show must not
// spend. The file is a regular one (others are refused unopened) of at most
// 4 MiB, so waiting for the thread is short.
#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "show/ShowModel.h"

class ShowRead {
public:
    // Starts reading `path`; without a thread, take() reads it.
    explicit ShowRead(std::string path);
    ~ShowRead();
    ShowRead(const ShowRead&) = delete;
    ShowRead& operator=(const ShowRead&) = delete;

    // Whether take() will not wait.
    bool ready() const { return !running_ || finished_; }
    // The show, or null with the reason in `error` (one line with its place).
    std::shared_ptr<ShowModel> take(std::string& error);
    // After a take() that failed: the files it included up to the fault,
    // to be watched for the fix.
    const std::vector<std::string>& failedIncludes() const { return failedIncludes_; }

private:
    static void* work(void* self);
    void read();

    std::string path_;
    std::shared_ptr<ShowModel> model_;
    std::string error_;
    std::vector<std::string> failedIncludes_;
    pthread_t worker_{};
    bool running_ = false;
    bool done_ = false;
    std::atomic<bool> finished_{false};
};
