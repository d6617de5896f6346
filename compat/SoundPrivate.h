#pragma once
// Private to compat/: the channel and device that Sound.cpp keeps, for the
// sound calls beyond the show's four (SoundControl.cpp).
#include <SDL.h>

#include "compat/SoundStream.h"

struct FSOUND_STREAM : SoundStream {};

namespace compat {

// The open audio device, 0 when none.
SDL_AudioDeviceID soundDevice();
// The stream playing on channel 0, or null; read it, and touch the stream,
// only with the device locked (the audio callback reads it).
FSOUND_STREAM* channelStream();

}  // namespace compat
