#include "compat/SoundStream.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>  // SEEK_SET
#include <cerrno>
#include <cstring>
#include <string>

#include "compat/Win32Private.h"

namespace {

mpg123_handle* decoder(void* handle) { return static_cast<mpg123_handle*>(handle); }

// A frame that does not decode to audio within this many tries ends the
// stream, so a damaged file can never keep the audio thread busy.
constexpr int kDecodeTries = 32;

// The decoder's reads of a pipe's music, held in memory.
mpg123_ssize_t readMemory(void* handle, void* out, size_t size) {
    auto* memory = static_cast<SoundStream::Memory*>(handle);
    const std::vector<uint8_t>& bytes = memory->pipe->bytes();
    const size_t at = memory->position;
    const size_t count = at < bytes.size() ? std::min(size, bytes.size() - at) : 0;
    if (count > 0) std::memcpy(out, bytes.data() + at, count);
    memory->position = at + count;
    return static_cast<mpg123_ssize_t>(count);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* memory = static_cast<SoundStream::Memory*>(handle);
    const off_t size = static_cast<off_t>(memory->pipe->bytes().size());
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(memory->position) : size;
    const off_t target = base + offset;
    if (target < 0 || target > size) return -1;
    memory->position = static_cast<size_t>(target);
    return target;
}

bool libraryReady() {
    // Thread-safe once; a no-op in current libmpg123 but required by older ones.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

SoundStream::~SoundStream() { close(); }

void SoundStream::close() {
    if (handle_) {
        mpg123_close(decoder(handle_));
        mpg123_delete(decoder(handle_));
        handle_ = nullptr;
    }
    pipe_.reset();
    adopted_ = false;
    memory_ = Memory{};
    waitedMs_ = 0.0;
    waitingSpeed_ = 1.0;
    samples_ = nullptr;
    sampleFrames_ = 0;
    position_ = 0;
    ended_ = true;
    sourceRate_ = 0;
    outputRate_ = 0;
    current_ = Frame{};
    following_ = Frame{};
    fraction_ = 0.0;
    step_ = 1.0;
    playbackRate_ = 0;
    currentFrame_ = 0;
}

bool SoundStream::open(const char* path) {
    close();
    if (!path) return false;
    const std::string named = std::string("cannot play '") + path + "': ";
    if (!libraryReady()) {
        compat::report("Sound", named + "the MP3 decoder did not start");
        return false;
    }
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return false;
    handle_ = handle;
    // Quiet: a broken file is an expected input, not something to print about.
    // Every file comes out as 16-bit stereo at its own rate; rate conversion
    // is ours (libmpg123's own resampler is a crude one).
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // Opened without waiting: a FIFO nobody writes to would otherwise hold
    // the caller (the show, before its first frame) for ever. A regular file
    // goes to the decoder by name, which can seek; anything else is read
    // whole by a thread of its own, and until it has all come the stream is
    // silent (a writer that stalls is then silence, never a wait).
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        compat::report("Sound", named + std::strerror(errno));
        close();
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        compat::report("Sound", named + "a folder, not a file");
        ::close(fd);
        close();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        pipe_ = std::make_unique<PipeBuffer>(fd);
        return true;
    }
    ::close(fd);
    if (mpg123_open(handle, path) != MPG123_OK || !startDecoding()) {
        compat::report("Sound", named + "no MP3 audio the decoder can read");
        close();
        return false;
    }
    return true;
}

bool SoundStream::startDecoding() {
    mpg123_handle* handle = decoder(handle_);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) return false;
    sourceRate_ = static_cast<int>(rate);
    ended_ = false;
    // Decodable means: the first frame gives audio.
    if (!decodeNext()) return false;
    if (outputRate_ <= 0) outputRate_ = sourceRate_;
    updateStep();
    prime();
    return true;
}

bool SoundStream::adoptPipe() {
    adopted_ = true;
    mpg123_handle* handle = decoder(handle_);
    memory_ = Memory{pipe_.get(), 0};
    if (mpg123_replace_reader_handle(handle, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &memory_) != MPG123_OK || !startDecoding()) {
        // Not music: silence from here on, and its bytes are not kept.
        mpg123_close(handle);
        pipe_.reset();
        memory_ = Memory{};
        sourceRate_ = 0;
        ended_ = true;
        samples_ = nullptr;
        sampleFrames_ = 0;
        current_ = following_ = Frame{};
        return false;
    }
    if (waitingSpeed_ != 1.0) {
        playbackRate_ = static_cast<int>(std::lround(sourceRate_ * waitingSpeed_));
        updateStep();
    }
    const int64_t frame = static_cast<int64_t>(waitedMs_ * sourceRate_ / 1000.0);
    if (frame > 0 && !seekFrame(frame)) {
        ended_ = true;
        current_ = following_ = Frame{};
        return false;
    }
    return true;
}

void SoundStream::prime() {
    current_ = nextFrame();
    following_ = nextFrame();
    fraction_ = 0.0;
}

bool SoundStream::seekTo(int ms) {
    if (ms < 0) ms = 0;
    if (pending()) {
        waitedMs_ = ms;
        return true;
    }
    if (!handle_ || sourceRate_ <= 0) return false;
    return seekFrame(static_cast<int64_t>(ms) * sourceRate_ / 1000);
}

bool SoundStream::seekFrame(int64_t frame) {
    if (mpg123_seek(decoder(handle_), static_cast<off_t>(frame), SEEK_SET) < 0) return false;
    // The decoder may have ended at the end of the file; it reads on from here.
    ended_ = false;
    samples_ = nullptr;
    sampleFrames_ = 0;
    position_ = 0;
    currentFrame_ = frame;
    prime();
    return true;
}

int SoundStream::timeMs() const {
    if (pending()) return static_cast<int>(waitedMs_);
    return sourceRate_ > 0 ? static_cast<int>(currentFrame_ * 1000 / sourceRate_) : 0;
}

int SoundStream::playbackRate() const {
    if (pending()) return static_cast<int>(std::lround(kWaitingRate * waitingSpeed_));
    return playbackRate_ > 0 ? playbackRate_ : sourceRate_;
}

void SoundStream::setPlaybackRate(int hz) {
    if (hz <= 0) return;
    if (pending()) {
        waitingSpeed_ = static_cast<double>(hz) / kWaitingRate;
        return;
    }
    playbackRate_ = hz;
    updateStep();
}

bool SoundStream::decodeNext() {
    if (ended_) return false;
    mpg123_handle* handle = decoder(handle_);
    for (int attempt = 0; attempt < kDecodeTries; ++attempt) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame(handle, &frameNumber, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && bytes == 0)) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels != 2 ||
                encoding != MPG123_ENC_SIGNED_16 || rate <= 0)
                break;
            if (rate != sourceRate_) {
                sourceRate_ = static_cast<int>(rate);
                updateStep();
            }
            continue;
        }
        if (result != MPG123_OK) break;
        samples_ = reinterpret_cast<const int16_t*>(audio);
        sampleFrames_ = bytes / (2 * sizeof(int16_t));
        position_ = 0;
        if (sampleFrames_ > 0 && sourceRate_ > 0) return true;
    }
    ended_ = true;
    samples_ = nullptr;
    sampleFrames_ = 0;
    position_ = 0;
    return false;
}

SoundStream::Frame SoundStream::nextFrame() {
    if (position_ >= sampleFrames_ && !decodeNext()) return Frame{};
    const int16_t* sample = samples_ + 2 * position_;
    ++position_;
    return Frame{static_cast<float>(sample[0]) / 32768.0f, static_cast<float>(sample[1]) / 32768.0f, true};
}

void SoundStream::setOutputRate(int rate) {
    if (rate <= 0) return;
    outputRate_ = rate;
    updateStep();
}

void SoundStream::updateStep() {
    const int rate = playbackRate();
    step_ = (outputRate_ > 0 && rate > 0) ? static_cast<double>(rate) / outputRate_ : 1.0;
}

int SoundStream::read(float* out, int frames) {
    if (pending()) {
        if (!pipe_->complete()) {
            // Silence, and the time runs on as if the music played.
            for (int i = 0; i < 2 * frames; ++i) out[i] = 0.0f;
            const int rate = outputRate_ > 0 ? outputRate_ : kWaitingRate;
            waitedMs_ += frames * 1000.0 * waitingSpeed_ / rate;
            return 0;
        }
        adoptPipe();
    }
    int fromFile = 0;
    for (int i = 0; i < frames; ++i) {
        if (current_.valid) ++fromFile;
        // At equal rates the fraction stays 0 and the file's samples pass unchanged.
        const float f = static_cast<float>(fraction_);
        out[2 * i] = current_.left + (following_.left - current_.left) * f;
        out[2 * i + 1] = current_.right + (following_.right - current_.right) * f;
        fraction_ += step_;
        while (fraction_ >= 1.0) {
            fraction_ -= 1.0;
            if (current_.valid) ++currentFrame_;
            current_ = following_;
            following_ = nextFrame();
        }
    }
    return fromFile;
}
