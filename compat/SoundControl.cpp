/*
 * Controls pausing, position and speed of the music while SDL's audio thread may be reading the
 * same stream. Calls that touch a stream hold a DeviceLock for their whole body after the argument
 * checks. Pausing acts on the device instead and takes no lock here.
 */
#include "compat/SoundControl.h"

#include "compat/SoundPrivate.h"

namespace {

// Keeps the audio callback out while the main thread touches a stream.
class DeviceLock {
public:
    // The id is kept so that the destructor unlocks the same device; with id 0 both steps are
    // skipped.
    DeviceLock() : id_(compat::soundDevice()) {
        if (id_ != 0) SDL_LockAudioDevice(id_);
    }
    ~DeviceLock() {
        if (id_ != 0) SDL_UnlockAudioDevice(id_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

}  // namespace

bool FSOUND_SetPaused(int channel, bool paused) {
    const SDL_AudioDeviceID id = compat::soundDevice();
    if (channel != 0 || id == 0) return false;
    // One channel: pausing the device pauses the channel.
    SDL_PauseAudioDevice(id, paused ? 1 : 0);
    return true;
}

bool FSOUND_GetPaused(int channel) {
    const SDL_AudioDeviceID id = compat::soundDevice();
    return channel == 0 && id != 0 && SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED;
}

bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
    if (!stream) return false;
    DeviceLock lock;
    // The result is computed before the lock's destructor runs, so the seek finishes under the
    // lock.
    return stream->seekTo(ms);
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream) {
    if (!stream) return 0;
    DeviceLock lock;
    return stream->timeMs();
}

bool FSOUND_SetFrequency(int channel, int hz) {
    if (channel != 0 || hz <= 0) return false;
    DeviceLock lock;
    // Fetched after locking, since the callback reads this pointer too.
    FSOUND_STREAM* stream = compat::channelStream();
    if (!stream) return false;
    stream->setPlaybackRate(hz);
    return true;
}

int FSOUND_GetFrequency(int channel) {
    if (channel != 0) return 0;
    DeviceLock lock;
    FSOUND_STREAM* stream = compat::channelStream();
    return stream ? stream->playbackRate() : 0;
}
