#include "capture/CaptureSoundtrack.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "compat/SoundStream.h"

namespace {

// The same conversion as the live mixer's, so the file holds what would play.
int16_t toSample(float value) {
    const float scaled = std::nearbyint(value * 32768.0f);
    if (!(scaled > -32768.0f)) return -32768;
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

std::vector<uint8_t> wavHeader(int sampleRate, uint32_t frames) {
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> header;
    for (char c : std::string("RIFF")) header.push_back(static_cast<uint8_t>(c));
    put32(header, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) header.push_back(static_cast<uint8_t>(c));
    put32(header, 16);
    put16(header, 1);  // PCM
    put16(header, 2);  // stereo
    put32(header, static_cast<uint32_t>(sampleRate));
    put32(header, static_cast<uint32_t>(sampleRate) * 4);
    put16(header, 4);
    put16(header, 16);
    for (char c : std::string("data")) header.push_back(static_cast<uint8_t>(c));
    put32(header, dataBytes);
    return header;
}

bool stopRequested(const SoundtrackRequest& request) { return request.stop && request.stop(); }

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
SoundtrackResult copyMusic(int fd, bool fifo, const SoundtrackRequest& request, const std::string& copyPath,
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
        if (stopRequested(request)) {
            result = SoundtrackResult::Stopped;
            break;
        }
        pollfd ready{fd, POLLIN, 0};
        if (!writerSeen) {
            if (poll(&ready, 1, 100) > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR))) writerSeen = true;
            continue;
        }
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
    if (close(out) != 0 && result == SoundtrackResult::Written) {
        error = "cannot write the soundtrack '" + copyPath + "': " + std::strerror(errno);
        result = SoundtrackResult::WriteFailed;
    }
    return result;
}

// Opens the music without waiting on it: a regular file directly, anything
// else through a copy.
SoundtrackResult openMusic(SoundStream& music, const SoundtrackRequest& request, const std::string& copyPath,
                           std::string& error) {
    const int fd = open(request.musicPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SoundtrackResult::NoMusic;
    struct stat info;
    SoundtrackResult result = SoundtrackResult::NoMusic;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        result = SoundtrackResult::NoMusic;
    } else if (S_ISREG(info.st_mode)) {
        result = music.open(request.musicPath.c_str()) ? SoundtrackResult::Written : SoundtrackResult::NoMusic;
    } else {
        result = copyMusic(fd, S_ISFIFO(info.st_mode), request, copyPath, error);
        if (result == SoundtrackResult::Written && !music.open(copyPath.c_str())) result = SoundtrackResult::NoMusic;
    }
    close(fd);
    return result;
}

}  // namespace

int64_t frameStartSample(int64_t frame, const FrameRate& rate, int sampleRate) {
    return frame * sampleRate * rate.denominator / rate.numerator;
}

SoundtrackResult writeSoundtrack(const SoundtrackRequest& request, const std::string& wavPath, std::string& error) {
    SoundStream music;
    const std::string copyPath = wavPath + ".music";
    const SoundtrackResult opened = openMusic(music, request, copyPath, error);
    // The decoder keeps its own descriptor: the copy's name can go now.
    std::remove(copyPath.c_str());
    if (opened != SoundtrackResult::Written) return opened;
    music.setOutputRate(request.sampleRate);

    const int64_t lastFrame = request.firstFrame + request.frameCount;
    const int64_t first = frameStartSample(request.firstFrame, request.rate, request.sampleRate);
    const int64_t end = frameStartSample(lastFrame, request.rate, request.sampleRate);
    std::FILE* file = std::fopen(wavPath.c_str(), "wb");
    if (!file) {
        error = "cannot write the soundtrack '" + wavPath + "': " + std::strerror(errno);
        return SoundtrackResult::WriteFailed;
    }
    std::vector<uint8_t> header = wavHeader(request.sampleRate, static_cast<uint32_t>(end - first));
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();

    std::vector<float> block;
    std::vector<int16_t> pcm;
    bool stopped = false;
    for (int64_t frame = 0; ok && frame < lastFrame; ++frame) {
        if ((frame & 63) == 0 && stopRequested(request)) {
            stopped = true;
            break;
        }
        const int64_t from = frameStartSample(frame, request.rate, request.sampleRate);
        const int64_t to = frameStartSample(frame + 1, request.rate, request.sampleRate);
        const int count = static_cast<int>(to - from);
        block.resize(static_cast<size_t>(count) * 2);
        music.read(block.data(), count);  // before the first frame too: the music runs from 0
        if (frame < request.firstFrame) continue;
        const size_t index = static_cast<size_t>(frame);
        const int volume = index < request.volumes.size() ? request.volumes[index] : 255;
        const float gain = static_cast<float>(volume) / 255.0f;
        pcm.resize(block.size());
        for (size_t i = 0; i < block.size(); ++i) pcm[i] = toSample(block[i] * gain);
        // WAV is little-endian, as this machine.
        ok = std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), file) == pcm.size();
    }
    if (std::fclose(file) != 0) ok = false;
    if (stopped) {
        std::remove(wavPath.c_str());
        return SoundtrackResult::Stopped;
    }
    if (!ok) {
        error = "cannot write the soundtrack '" + wavPath + "': " + std::strerror(errno);
        std::remove(wavPath.c_str());
        return SoundtrackResult::WriteFailed;
    }
    return SoundtrackResult::Written;
}
