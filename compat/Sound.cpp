#include "compat/Sound.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "compat/QuietAlsa.h"
#include "compat/SoundPrivate.h"

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kBlockFrames = 1024;  // about 23 ms at 44.1 kHz: how soon a volume change is heard
constexpr int kInitialVolume = 255;

// The one channel. Its gain is the only value the main thread and the audio
// callback both touch without the device lock.
struct Channel {
    std::atomic<int> volume{kInitialVolume};
    std::atomic<float> gain{1.0f};
    FSOUND_STREAM* stream = nullptr;  // read and written under the device lock
};

struct Device {
    SDL_AudioDeviceID id = 0;
    int rate = 0;
    bool audioStarted = false;  // our SDL_InitSubSystem(SDL_INIT_AUDIO) is in force
    std::vector<float> mix;     // one block of stereo floats, sized when the device opens
};

Channel channel;
Device device;
// Every stream ever opened, so that none is lost; freed at shut-down only.
std::vector<std::unique_ptr<FSOUND_STREAM>> streams;

bool isChannelZero(int number) { return number == 0; }

int16_t toSample(float value) {
    const float scaled = std::nearbyint(value * 32768.0f);
    if (!(scaled > -32768.0f)) return -32768;  // also NaN, which a decoder never gives
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

// Runs on SDL's audio thread with the device lock held.
void SDLCALL fillBlock(void*, Uint8* bytes, int length) {
    int16_t* out = reinterpret_cast<int16_t*>(bytes);
    int frames = length / static_cast<int>(2 * sizeof(int16_t));
    const float gain = channel.gain.load(std::memory_order_relaxed);
    FSOUND_STREAM* stream = channel.stream;
    const int blockFrames = static_cast<int>(device.mix.size() / 2);
    while (frames > 0) {
        const int now = frames < blockFrames ? frames : blockFrames;
        if (stream && blockFrames > 0) {
            stream->read(device.mix.data(), now);
            for (int i = 0; i < 2 * now; ++i) out[i] = toSample(device.mix[i] * gain);
        } else {
            for (int i = 0; i < 2 * now; ++i) out[i] = 0;
        }
        out += 2 * now;
        frames -= now;
    }
}

void closeDevice() {
    if (device.id != 0) {
        SDL_CloseAudioDevice(device.id);  // waits for the callback to finish
        device.id = 0;
    }
    if (device.audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device.audioStarted = false;
    }
    device.rate = 0;
    device.mix.clear();
    device.mix.shrink_to_fit();
}

// Closes the device before the streams are freed: the callback must be gone
// before anything it reads disappears.
struct ShutdownAtExit {
    ~ShutdownAtExit() { soundShutdown(); }
} shutdownAtExit;

}  // namespace

bool FSOUND_Init(int mixRate, int, unsigned int) {
    if (device.id != 0) return true;
    // A fresh start plays at full volume, whatever an earlier run left.
    FSOUND_SetVolume(0, kInitialVolume);
    compat::quietAlsa();  // no device means a silent show, not lines on stderr
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    device.audioStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate > 0 ? mixRate : kDefaultRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBlockFrames;
    wanted.callback = fillBlock;
    SDL_AudioSpec obtained{};
    // SDL converts format and channel count for us; only the rate may differ,
    // and the stream resamples to it.
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0 || obtained.freq <= 0) {
        if (id != 0) SDL_CloseAudioDevice(id);
        closeDevice();
        return false;
    }
    device.rate = obtained.freq;
    device.mix.assign(2 * static_cast<size_t>(obtained.samples > 0 ? obtained.samples : kBlockFrames), 0.0f);
    device.id = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length) {
    if (!path || mode != 0 || offset != 0 || length != 0) return nullptr;
    auto stream = std::make_unique<FSOUND_STREAM>();
    if (!stream->open(path)) return nullptr;
    streams.push_back(std::move(stream));
    return streams.back().get();
}

int FSOUND_Stream_Play(int channelNumber, FSOUND_STREAM* stream) {
    if (!stream || !(channelNumber == -1 || isChannelZero(channelNumber)) || device.id == 0) return -1;
    SDL_LockAudioDevice(device.id);
    stream->setOutputRate(device.rate);
    channel.stream = stream;
    SDL_UnlockAudioDevice(device.id);
    return 0;
}

bool FSOUND_SetVolume(int channelNumber, int volume) {
    if (!isChannelZero(channelNumber)) return false;
    const int clamped = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
    channel.volume.store(clamped, std::memory_order_relaxed);
    channel.gain.store(static_cast<float>(clamped) / 255.0f, std::memory_order_relaxed);
    return true;
}

int soundChannelVolume(int channelNumber) {
    return isChannelZero(channelNumber) ? channel.volume.load(std::memory_order_relaxed) : -1;
}

float soundChannelGain(int channelNumber) {
    return isChannelZero(channelNumber) ? channel.gain.load(std::memory_order_relaxed) : 0.0f;
}

int soundDeviceRate() { return device.id != 0 ? device.rate : 0; }

void soundShutdown() {
    closeDevice();
    channel.stream = nullptr;
    streams.clear();
    FSOUND_SetVolume(0, kInitialVolume);
}

namespace compat {

SDL_AudioDeviceID soundDevice() { return device.id; }

FSOUND_STREAM* channelStream() { return channel.stream; }

}  // namespace compat
