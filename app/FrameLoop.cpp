/*
 * Each pass reads the clock once, and that time, unless beforePass replaces it, drives the
 * timeline, the scene and present alike. nextEvent carries the timeline's answer over to the next
 * pass.
 */
#include "app/FrameLoop.h"

#include <GL/gl.h>

#include "app/Demo.h"
#include "app/ShowSeek.h"

LoopEnd runFrameLoop(Demo& demo, FrameClock& clock, const FrameLoopHooks& hooks) {
    int32_t nextEvent = 0;
    clock.start();
    if (!hooks.pumpMessage()) return LoopEnd::Quit;
    for (;;) {
        int32_t time = clock.elapsedMs();
        if (hooks.beforePass) hooks.beforePass(time, nextEvent);
        const bool drawn = !hooks.draws || hooks.draws(time);
        if (drawn) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One event per pass, with its scheduled time: after a stall the
        // timeline catches up over the next passes.
        if (time >= nextEvent) nextEvent = hooks.timeline(nextEvent, demo);
        // Tested before rendering, so the pass that ends the show presents nothing.
        if (nextEvent == -1) return LoopEnd::ShowOver;
        if (!drawn) {
            advanceWithoutDrawing(demo, time);
        } else if (demo.root) {
            demo.root->render(time);
        }
        hooks.present(time);
        // At time 5000 with nextEvent 3000 the loop goes straight on: an event is still due.
        if (hooks.idle && hooks.waitMessage && time < nextEvent)
            while (hooks.idle() && !hooks.waitMessage(kWaitForever)) {
            }
        if (!hooks.pumpMessage()) return LoopEnd::Quit;
    }
}
