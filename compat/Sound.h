#pragma once
// The four sound-library calls the show makes, over SDL2 audio and libmpg123.
//
// Contract:
//   FSOUND_Init(rate, channels, flags)
//       opens the default audio device (16-bit stereo, asked rate; the device
//       may choose another rate) and starts it playing silence, channel 0 at
//       full volume (255) whatever was set before. false when there is no
//       device: the show then runs silent (the volume is reset all the same).
//       Calling it again while the device is open changes nothing and returns
//       true.
//   FSOUND_Stream_Open(path, mode, offset, length)
//       an MP3 file ready to stream, or null when the file is missing,
//       unreadable or not decodable. Only whole files in the default mode are
//       supported: a non-zero mode, offset or length gives null.
//   FSOUND_Stream_Play(channel, stream)
//       plays the stream on channel 0 (-1 means "any free", which is 0),
//       decoded in the audio callback at the device's rate. Returns the
//       channel, or -1 for a null stream, another channel or no device.
//   FSOUND_SetVolume(channel, volume)
//       channel 0's gain becomes volume / 255 (volume clamped to 0..255) from
//       the next block the device mixes. Works without a device too. false for
//       another channel.
// There is one channel. Streams are never closed by the show; they end with
// the process. The audio callback runs on SDL's audio thread and shares only
// channel 0's gain (an atomic) and its stream (under the device lock).

struct FSOUND_STREAM;

bool FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);
FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
bool FSOUND_SetVolume(int channel, int volume);

// What the stand-in adds for tests and tools.

// The volume last set on the channel (255 until set), or -1 for no such channel.
int soundChannelVolume(int channel);
// The gain the audio callback applies to the channel, or 0 for no such channel.
float soundChannelGain(int channel);
// The open device's sample rate, or 0 when no device is open.
int soundDeviceRate();
// Closes the device, frees every stream and restores the initial volume, so
// that FSOUND_Init can start again (for example with another SDL audio
// driver). Also done at process exit.
void soundShutdown();
