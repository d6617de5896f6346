// The page's animation frames drive the frame loop: each one runs one pass.
// No pass can run on its own in a page (it would never give the browser its
// frame back), so the caller never gets control back: its stack stays as it
// is, and when a pass says the show is over the page is told, and drops the
// whole show (its memory, its context, its sound) to start the next afresh.
#include <emscripten.h>

#include "compat/Frames.h"
#include "compat/Platform.h"
#include "compat/web/WebPrivate.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

namespace {


EM_JS(void, tellPageShowEnded, (), {
    if (Module.veltaEnded) Module.veltaEnded();
});

// So that the page knows a main() that returned without passes ended early.
EM_JS(void, tellPagePassesStart, (), { Module.veltaLooping = true; });

void onAnimationFrame() {
    // The last pass waits for a message (a paused show): nothing to draw.
    if (web().framePass && compat::waitingForMessage()) return;
    if (web().framePass && web().framePass()) return;
    emscripten_cancel_main_loop();
    web().framePass = nullptr;
    compat::stopListening();
    tellPageShowEnded();
}

}  // namespace

void compatRunFrames(std::function<bool()> pass) {
    web().framePass = std::move(pass);
    tellPagePassesStart();
    // 0: at the display's rate (requestAnimationFrame); true: this call does
    // not return.
    emscripten_set_main_loop(onAnimationFrame, 0, true);
}
