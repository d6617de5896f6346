#include "capture/CaptureSoundtrack.h"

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

}  // namespace

int64_t frameStartSample(int64_t frame, const FrameRate& rate, int sampleRate) {
    return frame * sampleRate * rate.denominator / rate.numerator;
}

SoundtrackResult writeSoundtrack(const SoundtrackRequest& request, const std::string& wavPath, std::string& error) {
    SoundStream music;
    if (!music.open(request.musicPath.c_str())) return SoundtrackResult::NoMusic;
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
    for (int64_t frame = 0; ok && frame < lastFrame; ++frame) {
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
    if (!ok) {
        error = "cannot write the soundtrack '" + wavPath + "': " + std::strerror(errno);
        std::remove(wavPath.c_str());
        return SoundtrackResult::WriteFailed;
    }
    return SoundtrackResult::Written;
}
