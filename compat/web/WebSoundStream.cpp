// The decoder that capture's soundtrack mixer reads: a page has none of its
// own (the browser decodes the music, compat/web/WebSound.cpp), and a page
// does not capture, so every file is one it cannot open.
#include "compat/SoundStream.h"

#include "compat/PipeBuffer.h"

SoundStream::~SoundStream() = default;

bool SoundStream::open(const char*) { return false; }

void SoundStream::setOutputRate(int rate) { outputRate_ = rate; }

int SoundStream::read(float* out, int frames) {
    for (int i = 0; i < frames * 2; ++i) out[i] = 0.0f;
    return 0;
}
