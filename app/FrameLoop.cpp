/*
 * Drives the show one pass at a time, sharing the next event's time and the reason for ending
 * through FrameLoopState. startFrameLoop must come first, as it resets both and starts the clock;
 * the platform then repeats runFramePass until it returns false.
 */
#include "app/FrameLoop.h"

#include <GL/gl.h>

#include "app/Demo.h"
#include "app/ShowSeek.h"
#include "compat/Frames.h"

bool startFrameLoop(FrameClock& clock, const FrameLoopHooks& hooks, FrameLoopState& state) {
    state.nextEvent = 0;
    clock.start();
    state.end = LoopEnd::Quit;
    return hooks.pumpMessage();
}

bool runFramePass(Demo& demo, FrameClock& clock, const FrameLoopHooks& hooks, FrameLoopState& state) {
    // A reference, so a seek in beforePass or the timeline's answer lasts into the next pass.
    int32_t& nextEvent = state.nextEvent;
    int32_t time = clock.elapsedMs();
    if (hooks.beforePass) hooks.beforePass(time, nextEvent);
    const bool drawn = !hooks.draws || hooks.draws(time);
    if (drawn) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One event per pass, with its scheduled time: after a stall the
    // timeline catches up over the next passes.
    if (time >= nextEvent) nextEvent = hooks.timeline(nextEvent, demo);
    if (nextEvent == -1) {
        state.end = LoopEnd::ShowOver;
        return false;
    }
    if (!drawn) {
        advanceWithoutDrawing(demo, time);
    } else if (demo.root) {
        demo.root->render(time);
    }
    hooks.present(time);
    // No waiting while an event is due: at time 250, if performing event 100 returns 200, the next
    // pass must follow to perform 200.
    if (hooks.idle && hooks.waitMessage && time < nextEvent)
        while (hooks.idle() && !hooks.waitMessage(kWaitForever)) {
        }
    if (!hooks.pumpMessage()) {
        state.end = LoopEnd::Quit;
        return false;
    }
    return true;
}

LoopEnd runFrameLoop(Demo& demo, FrameClock& clock, const FrameLoopHooks& hooks) {
    FrameLoopState state;
    if (startFrameLoop(clock, hooks, state))
        compatRunFrames([&] { return runFramePass(demo, clock, hooks, state); });
    return state.end;
}
