/*
 * Plays one stream through an SDL audio device whose callback pulls float samples from the stream,
 * applies the channel's gain and writes 16-bit stereo. A list in the shared sound state owns the
 * streams, and the channel only points at one of them. Playing needs an open device; opening a
 * stream or setting the volume does not. The gain reaches the audio thread as an atomic, while the
 * stream pointer changes under the device lock or once the device is closed.
 */
#include "compat/Sound.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "compat/Platform.h"
#include "compat/QuietAlsa.h"
#include "compat/SoundPrivate.h"

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kBlockFrames = 1024;  // about 23 ms at 44.1 kHz: how soon a volume change is heard
constexpr int kInitialVolume = 255;

compat::SoundState& sound() { return compat::platform().sound; }

bool isChannelZero(int number) { return number == 0; }

int16_t toSample(float value) {
    // Undoes the stream's division by 32768, so at gain 1 a file's samples come back unchanged:
    // 0.5 gives 16384, while 1.0 gives 32768 and is held to 32767.
    const float scaled = std::nearbyint(value * 32768.0f);
    if (!(scaled > -32768.0f)) return -32768;  // also NaN, which a decoder never gives
    if (scaled > 32767.0f) return 32767;
    return static_cast<int16_t>(scaled);
}

// Runs on SDL's audio thread with the device lock held.
void SDLCALL fillBlock(void*, Uint8* bytes, int length) {
    int16_t* out = reinterpret_cast<int16_t*>(bytes);
    int frames = length / static_cast<int>(2 * sizeof(int16_t));
    const float gain = sound().channel.gain.load(std::memory_order_relaxed);
    FSOUND_STREAM* stream = sound().channel.stream;
    const int blockFrames = static_cast<int>(sound().device.mix.size() / 2);
    while (frames > 0) {
        // A request longer than the mix buffer goes in pieces: 2500 frames with room for 1024 are
        // served as 1024, 1024 and 452.
        const int now = frames < blockFrames ? frames : blockFrames;
        if (stream && blockFrames > 0) {
            stream->read(sound().device.mix.data(), now);
            for (int i = 0; i < 2 * now; ++i) out[i] = toSample(sound().device.mix[i] * gain);
        } else {
            for (int i = 0; i < 2 * now; ++i) out[i] = 0;
        }
        out += 2 * now;
        frames -= now;
    }
}

void closeDevice() {
    if (sound().device.id != 0) {
        SDL_CloseAudioDevice(sound().device.id);  // waits for the callback to finish
        sound().device.id = 0;
    }
    // SDL counts subsystem starts, so only a start made here is undone.
    if (sound().device.audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sound().device.audioStarted = false;
    }
    sound().device.rate = 0;
    // Freed only after the device is closed, because the callback mixes into this buffer.
    sound().device.mix.clear();
    sound().device.mix.shrink_to_fit();
}

}  // namespace

bool FSOUND_Init(int mixRate, int, unsigned int) {
    if (sound().device.id != 0) return true;
    // A fresh start plays at full volume, whatever an earlier run left.
    FSOUND_SetVolume(0, kInitialVolume);
    compat::quietAlsa();  // no device means a silent show, not lines on stderr
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    sound().device.audioStarted = true;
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
        // The id is not stored yet, so closeDevice() would miss this device; it only undoes the
        // subsystem start.
        if (id != 0) SDL_CloseAudioDevice(id);
        closeDevice();
        return false;
    }
    sound().device.rate = obtained.freq;
    // Two floats per frame. The callback steps by this buffer's size, so it must be filled before
    // the device is unpaused.
    sound().device.mix.assign(2 * static_cast<size_t>(obtained.samples > 0 ? obtained.samples : kBlockFrames), 0.0f);
    sound().device.id = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length) {
    if (!path || mode != 0 || offset != 0 || length != 0) return nullptr;
    auto stream = std::make_unique<FSOUND_STREAM>();
    if (!stream->open(path)) return nullptr;
    sound().streams.push_back(std::move(stream));
    // The list keeps ownership; the caller's pointer holds until soundShutdown() clears the list.
    return sound().streams.back().get();
}

int FSOUND_Stream_Play(int channelNumber, FSOUND_STREAM* stream) {
    if (!stream || !(channelNumber == -1 || isChannelZero(channelNumber)) || sound().device.id == 0) return -1;
    // Keeps the callback out while the stream's resampling step and the channel's stream change
    // together. Nothing here rewinds, so a stream played again goes on from where it stood.
    SDL_LockAudioDevice(sound().device.id);
    stream->setOutputRate(sound().device.rate);
    sound().channel.stream = stream;
    SDL_UnlockAudioDevice(sound().device.id);
    return 0;
}

bool FSOUND_SetVolume(int channelNumber, int volume) {
    if (!isChannelZero(channelNumber)) return false;
    const int clamped = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
    sound().channel.volume.store(clamped, std::memory_order_relaxed);
    sound().channel.gain.store(static_cast<float>(clamped) / 255.0f, std::memory_order_relaxed);
    return true;
}

int soundChannelVolume(int channelNumber) {
    return isChannelZero(channelNumber) ? sound().channel.volume.load(std::memory_order_relaxed) : -1;
}

float soundChannelGain(int channelNumber) {
    return isChannelZero(channelNumber) ? sound().channel.gain.load(std::memory_order_relaxed) : 0.0f;
}

int soundDeviceRate() { return sound().device.id != 0 ? sound().device.rate : 0; }

void soundShutdown() {
    // Must come first: with the callback stopped, the pointer can be cleared and the streams freed
    // without the lock.
    closeDevice();
    sound().channel.stream = nullptr;
    sound().streams.clear();
    FSOUND_SetVolume(0, kInitialVolume);
}

namespace compat {

SDL_AudioDeviceID soundDevice() { return sound().device.id; }

FSOUND_STREAM* channelStream() { return sound().channel.stream; }

}  // namespace compat
