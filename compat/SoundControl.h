#pragma once
// Pausing, seeking and the playback rate of the music, in the sound
// library's shape, for a person who moves about in the show.
//
// Contract:
//   FSOUND_SetPaused(channel, paused)
//       pauses or resumes channel 0: while paused the device plays silence
//       and the stream does not advance. false for another channel or
//       without a device.
//   FSOUND_GetPaused(channel)
//       whether channel 0 is paused (false without a device).
//   FSOUND_Stream_SetTime(stream, ms)
//       the stream plays on from ms (sample exact; past its end it is
//       silent). false for a null stream or one that cannot seek.
//   FSOUND_Stream_GetTime(stream)
//       the stream's position in ms (0 for a null stream).
//   FSOUND_SetFrequency(channel, hz)
//       channel 0's stream plays as if its sample rate were hz, like a tape
//       run faster or slower (pitch follows). false for another channel, no
//       stream playing or hz <= 0.
//   FSOUND_GetFrequency(channel)
//       that rate: the stream's own until set; 0 with no stream playing.
// All of them take the device lock around the stream they touch.
#include "compat/Sound.h"

bool FSOUND_SetPaused(int channel, bool paused);
bool FSOUND_GetPaused(int channel);
bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);
bool FSOUND_SetFrequency(int channel, int hz);
int FSOUND_GetFrequency(int channel);
