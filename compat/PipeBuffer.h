#pragma once
// The bytes of a pipe, FIFO or device, read into memory by a thread of its
// own, so that no other thread ever waits for the writer.
//
// Contract:
//   PipeBuffer(fd, limit) takes `fd` (closed by the buffer) and starts
//       reading at once. A FIFO nobody has opened for writing yet is waited
//       for by that thread alone.
//   complete()  true once the writer closed its end, a read failed or
//       `limit` bytes came; from then on bytes() is final. Safe from any
//       thread.
//   bytes()     what came, only after complete() said true.
//   The destructor wakes the reading thread wherever it waits and joins it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

class PipeBuffer {
public:
    // Music is a few MiB; more than this is not music worth holding.
    static constexpr size_t kDefaultLimit = size_t{64} << 20;

    explicit PipeBuffer(int fd, size_t limit = kDefaultLimit);
    ~PipeBuffer();
    PipeBuffer(const PipeBuffer&) = delete;
    PipeBuffer& operator=(const PipeBuffer&) = delete;

    bool complete() const { return complete_.load(std::memory_order_acquire); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void readAll();

    int fd_;
    int wake_[2] = {-1, -1};  // a byte written to wake_[1] ends the reading
    size_t limit_;
    std::vector<uint8_t> bytes_;
    std::atomic<bool> complete_{false};
    std::thread reader_;
};
