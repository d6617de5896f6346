/*
 * Turns a music file into 16-bit stereo samples cut to the length of each video frame. open() must
 * succeed first: it resets the position, gives the decoder either the file itself or a bounded
 * copy of a pipe or device, and sets the output rate. mixFrame() then pulls samples in frame
 * order, with next_ recording how far the decoder has come, and scales them by the frame's volume.
 */
#include "capture/SoundtrackMixer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The same conversion as the live mixer's, so the soundtrack holds what would play.
int16_t toSample(float value) {
    const float scaled = std::nearbyint(value * 32768.0f);
    // The negated test also catches NaN, for which the comparison is false and the cast below
    // would be undefined. At the other end, 1.0 scales to 32768 and is held at 32767.
    if (!(scaled > -32768.0f)) return -32768;
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

bool stopRequested(const std::function<bool()>& stop) { return stop && stop(); }

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies what `fd` (not a regular file) gives into `copyPath`, to its end or
// kMusicCopyLimit. Reads wait in poll, a tenth of a second at a time.
SoundtrackResult copyMusic(int fd, bool fifo, const std::function<bool()>& stop, const std::string& copyPath,
                           std::string& error) {
    const int out = open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        error = "cannot write the soundtrack '" + copyPath + "': " + std::strerror(errno);
        return SoundtrackResult::WriteFailed;
    }
    // A FIFO read before any writer came reads as its end.
    bool writerSeen = !fifo;
    std::vector<char> buffer(65536);
    int64_t total = 0;
    SoundtrackResult result = SoundtrackResult::Written;
    while (total < kMusicCopyLimit) {
        if (stopRequested(stop)) {
            result = SoundtrackResult::Stopped;
            break;
        }
        pollfd ready{fd, POLLIN, 0};
        if (!writerSeen) {
            if (poll(&ready, 1, 100) > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR))) writerSeen = true;
            continue;
        }
        // The last read is shortened, so the copy never grows past kMusicCopyLimit; reaching the
        // limit counts as Written, like a normal end.
        const size_t want = static_cast<size_t>(std::min<int64_t>(kMusicCopyLimit - total, buffer.size()));
        const ssize_t got = read(fd, buffer.data(), want);
        if (got > 0) {
            if (!writeAll(out, buffer.data(), static_cast<size_t>(got))) {
                error = "cannot write the soundtrack '" + copyPath + "': " + std::strerror(errno);
                result = SoundtrackResult::WriteFailed;
                break;
            }
            total += got;
        } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            poll(&ready, 1, 100);
        } else {
            break;  // the end, or a read error: what came so far is the music
        }
    }
    // Closing can report a write error that came late, so it is checked too; a Stopped or
    // WriteFailed already set is kept with its own reason.
    if (close(out) != 0 && result == SoundtrackResult::Written) {
        error = "cannot write the soundtrack '" + copyPath + "': " + std::strerror(errno);
        result = SoundtrackResult::WriteFailed;
    }
    return result;
}

}  // namespace

SoundtrackResult SoundtrackMixer::open(const std::string& musicPath, const std::string& copyPath, FrameRate rate,
                                       int sampleRate, const std::function<bool()>& stop, std::string& error) {
    rate_ = rate;
    sampleRate_ = sampleRate;
    next_ = 0;
    // Without O_NONBLOCK this call would itself wait for a FIFO's writer, before stop is ever
    // asked.
    const int fd = ::open(musicPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return SoundtrackResult::NoMusic;
    }
    const std::string notMusic = "not MP3 music that can be decoded";
    struct stat info;
    SoundtrackResult result = SoundtrackResult::NoMusic;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        error = "it is a directory";
        result = SoundtrackResult::NoMusic;
    } else if (S_ISREG(info.st_mode)) {
        // The descriptor only served to learn the file's kind; the decoder opens the path itself.
        result = music_.open(musicPath.c_str()) ? SoundtrackResult::Written : SoundtrackResult::NoMusic;
        if (result == SoundtrackResult::NoMusic) error = notMusic;
    } else {
        result = copyMusic(fd, S_ISFIFO(info.st_mode), stop, copyPath, error);
        if (result == SoundtrackResult::Written && !music_.open(copyPath.c_str())) {
            result = SoundtrackResult::NoMusic;
            error = notMusic;
        }
        // The decoder keeps its own descriptor: the copy's name can go now.
        std::remove(copyPath.c_str());
    }
    close(fd);
    if (result == SoundtrackResult::Written) music_.setOutputRate(sampleRate_);
    return result;
}

void SoundtrackMixer::mixFrame(int64_t frame, int volume, std::vector<int16_t>& pcm) {
    // The music of the frames before this one: decoded, not heard.
    for (; next_ < frame; ++next_) {
        // The count is the difference of two rounded boundaries, so rounding never adds up. At
        // 44100 Hz and 60000/1001 a frame lasts 735.735 samples: the boundaries 0, 735 and 1471
        // give counts of 735 and 736.
        const int64_t count = frameStartSample(next_ + 1, rate_, sampleRate_) - frameStartSample(next_, rate_, sampleRate_);
        block_.resize(static_cast<size_t>(count) * 2);
        music_.read(block_.data(), static_cast<int>(count));
    }
    const int64_t count = frameStartSample(frame + 1, rate_, sampleRate_) - frameStartSample(frame, rate_, sampleRate_);
    // Each sample position holds two values, left and right; read() is given the count of
    // positions, not of values.
    block_.resize(static_cast<size_t>(count) * 2);
    music_.read(block_.data(), static_cast<int>(count));  // after the music's end: silence
    const float gain = static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
    pcm.resize(block_.size());
    for (size_t i = 0; i < block_.size(); ++i) pcm[i] = toSample(block_[i] * gain);
    next_ = frame + 1;
}
