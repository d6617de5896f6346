// GetTickCount in a page: milliseconds that follow the audio device's clock
// while the page's audio context runs (so the picture keeps to the music,
// and a tab that was hidden comes back in step with it), the page's own
// clock otherwise. Each reading adds what its source moved since the last
// one, so a change of source never makes the count jump or go back.
#include <emscripten.h>

#include "compat/win32.h"

namespace {

EM_JS(double, pageTicks, (), {
    var clock = Module.veltaClock || (Module.veltaClock = {ticks: 0, audio: null, page: null});
    var page = performance.now();
    var audio = null;
    var context = Module.veltaAudio;
    if (context && context.state === "running") {
        var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
        // The output's time now: its last stamp moved on by the page's clock.
        audio = stamp && stamp.contextTime > 0 ? stamp.contextTime * 1000 + (page - stamp.performanceTime)
                                               : context.currentTime * 1000;
    }
    if (audio !== null && clock.audio !== null) clock.ticks += Math.max(0, audio - clock.audio);
    else if (clock.page !== null) clock.ticks += page - clock.page;
    clock.audio = audio;
    clock.page = page;
    return clock.ticks;
});

}  // namespace

DWORD GetTickCount() {
    // Wraps like the original's 32-bit count.
    return static_cast<DWORD>(static_cast<uint64_t>(pageTicks()));
}
