// The sound library's calls over Web Audio. The page decodes the music before
// the show starts (browsers decode asynchronously, the show opens its stream
// at once) and hands over its audio context (made in the gesture that
// answered the question: browsers start audio only after one) and the
// decoded buffers by path. Channel 0 is one gain node, its volume the
// volume layer's; the stream plays as a buffer source that pause, seek and a
// change of rate stop and start again at its offset.
#include <emscripten.h>

#include <algorithm>

#include "compat/Platform.h"
#include "compat/Sound.h"
#include "compat/SoundControl.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

struct FSOUND_STREAM {
    int id;  // the page's buffer, by the number the page gave it
};

namespace {


// The channel lives in the page: Module.veltaChannel.
EM_JS(int, webOpenChannel, (), {
    var context = Module.veltaAudio;
    if (!context) return 0;
    if (!Module.veltaChannel) {
        var gain = context.createGain();
        gain.connect(context.destination);
        Module.veltaChannel = {gain: gain, source: null, buffer: null, offset: 0, started: 0, rate: 1, paused: false, playing: false};
    }
    Module.veltaChannel.gain.gain.value = 1;
    return context.sampleRate | 0;
});

EM_JS(int, webFindStream, (const char* path), {
    var music = Module.veltaMusic || {};
    var buffers = Module.veltaBuffers || (Module.veltaBuffers = []);
    var buffer = music[UTF8ToString(path)];
    if (!buffer) return 0;
    buffers.push(buffer);
    return buffers.length;
});

EM_JS(void, webSetGain, (double gain), {
    if (Module.veltaChannel) Module.veltaChannel.gain.gain.value = gain;
});

// Where the channel's stream stands now, in seconds of the music.
EM_JS(double, webPosition, (), {
    var c = Module.veltaChannel;
    if (!c) return 0;
    if (!c.source) return c.offset;
    return c.offset + (Module.veltaAudio.currentTime - c.started) * c.rate;
});

// Stops the source, keeping its place; starts one again at that place when
// the channel plays and is not paused.
EM_JS(void, webRestart, (), {
    var c = Module.veltaChannel;
    if (!c) return;
    if (c.source) {
        c.offset += (Module.veltaAudio.currentTime - c.started) * c.rate;
        c.source.onended = null;
        try { c.source.stop(); } catch (e) {}
        c.source.disconnect();
        c.source = null;
    }
    if (!c.playing || c.paused || !c.buffer || c.offset >= c.buffer.duration) return;
    var source = Module.veltaAudio.createBufferSource();
    source.buffer = c.buffer;
    source.playbackRate.value = c.rate;
    source.connect(c.gain);
    c.started = Module.veltaAudio.currentTime;
    source.start(c.started, Math.max(0, c.offset));
    c.source = source;
});

EM_JS(void, webPlay, (int id, double seconds), {
    var c = Module.veltaChannel;
    if (!c) return;
    c.buffer = Module.veltaBuffers[id - 1];
    c.playing = true;
    c.offset = seconds;
    if (c.source) { c.source.onended = null; try { c.source.stop(); } catch (e) {} c.source.disconnect(); c.source = null; }
});

EM_JS(void, webSetPlace, (double seconds), {
    var c = Module.veltaChannel;
    if (!c) return;
    if (c.source) { c.source.onended = null; try { c.source.stop(); } catch (e) {} c.source.disconnect(); c.source = null; }
    c.offset = seconds;
});

EM_JS(void, webSetPaused, (int paused), {
    if (Module.veltaChannel) Module.veltaChannel.paused = !!paused;
});

EM_JS(void, webSetRate, (double rate), {
    if (Module.veltaChannel) Module.veltaChannel.rate = rate;
});

EM_JS(double, webRate, (), { return Module.veltaChannel ? Module.veltaChannel.rate : 1; });

EM_JS(int, webBufferRate, (), {
    var c = Module.veltaChannel;
    return c && c.buffer ? c.buffer.sampleRate | 0 : 0;
});

EM_JS(void, webCloseChannel, (), {
    var c = Module.veltaChannel;
    if (!c) return;
    if (c.source) { try { c.source.stop(); } catch (e) {} c.source.disconnect(); }
    c.gain.disconnect();
    Module.veltaChannel = null;
});

bool isChannel0(int channel) { return channel == 0; }

// A stream not on the channel keeps its place here.

}  // namespace

bool FSOUND_Init(int, int, unsigned int) {
    web().volume = 255;
    if (web().deviceOpen) return true;
    web().deviceOpen = webOpenChannel() > 0;
    return web().deviceOpen;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* path, unsigned int mode, int offset, int length) {
    if (!path || mode != 0 || offset != 0 || length != 0) return nullptr;
    const int id = webFindStream(path);
    if (id <= 0 || id > static_cast<int>(std::size(web().streamPlace))) return nullptr;
    web().streamPlace[id - 1] = 0;
    return new FSOUND_STREAM{id};
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
    if (!stream || (channel != 0 && channel != -1) || !web().deviceOpen) return -1;
    web().playing = stream;
    webPlay(stream->id, web().streamPlace[stream->id - 1] / 1000.0);
    webSetGain(web().volume / 255.0);
    webRestart();
    return 0;
}

bool FSOUND_SetVolume(int channel, int value) {
    if (!isChannel0(channel)) return false;
    web().volume = std::clamp(value, 0, 255);
    webSetGain(web().volume / 255.0);
    return true;
}

bool FSOUND_SetPaused(int channel, bool paused) {
    if (!isChannel0(channel) || !web().deviceOpen) return false;
    webSetPaused(paused ? 1 : 0);
    webRestart();
    return true;
}

bool FSOUND_GetPaused(int channel) {
    if (!isChannel0(channel) || !web().deviceOpen) return false;
    return EM_ASM_INT({ return Module.veltaChannel && Module.veltaChannel.paused ? 1 : 0; }) != 0;
}

bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
    if (!stream) return false;
    ms = std::max(ms, 0);
    if (stream != web().playing) {
        web().streamPlace[stream->id - 1] = ms;
        return true;
    }
    webSetPlace(ms / 1000.0);
    webRestart();
    return true;
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream) {
    if (!stream) return 0;
    if (stream != web().playing) return web().streamPlace[stream->id - 1];
    return static_cast<int>(webPosition() * 1000.0);
}

bool FSOUND_SetFrequency(int channel, int hz) {
    if (!isChannel0(channel) || !web().playing || hz <= 0) return false;
    const int own = webBufferRate();
    if (own <= 0) return false;
    webRestart();  // keeps the place reached at the old rate
    webSetRate(static_cast<double>(hz) / own);
    webRestart();
    return true;
}

int FSOUND_GetFrequency(int channel) {
    if (!isChannel0(channel) || !web().playing) return 0;
    return static_cast<int>(webRate() * webBufferRate() + 0.5);
}

int soundChannelVolume(int channel) { return isChannel0(channel) ? web().volume : -1; }

float soundChannelGain(int channel) { return isChannel0(channel) ? web().volume / 255.0f : 0.0f; }

int soundDeviceRate() { return web().deviceOpen ? EM_ASM_INT({ return Module.veltaAudio ? Module.veltaAudio.sampleRate | 0 : 0; }) : 0; }

void soundShutdown() {
    webCloseChannel();
    web().deviceOpen = false;
    web().playing = nullptr;
    web().volume = 255;
}
