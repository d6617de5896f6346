#include "compat/PipeBuffer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

PipeBuffer::PipeBuffer(int fd, size_t limit) : fd_(fd), limit_(limit) {
    // Never blocking in read: poll is where the thread waits, and the wake
    // pipe can end that wait.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        complete_.store(true, std::memory_order_release);  // nothing read: silence
        return;
    }
    reader_ = std::thread([this] { readAll(); });
}

PipeBuffer::~PipeBuffer() {
    if (reader_.joinable()) {
        const char stop = 1;
        while (write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        reader_.join();
    }
    for (int fd : {wake_[0], wake_[1], fd_})
        if (fd >= 0) close(fd);
}

void PipeBuffer::readAll() {
    size_t chunk = 65536;
    while (bytes_.size() < limit_) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents != 0) break;
        // A FIFO before its first writer polls as nothing at all; after the
        // last one left it reads as its end.
        const size_t want = std::min(chunk, limit_ - bytes_.size());
        const size_t had = bytes_.size();
        bytes_.resize(had + want);
        const ssize_t got = read(fd_, bytes_.data() + had, want);
        bytes_.resize(had + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got == 0) break;
        if (got < 0 && errno != EAGAIN && errno != EINTR) break;
        if (got > 0 && static_cast<size_t>(got) == want && chunk < (size_t{1} << 20)) chunk *= 2;
    }
    bytes_.shrink_to_fit();
    complete_.store(true, std::memory_order_release);
}
