#pragma once
// The frame loop: one message, one clear, at most one timeline event, one
// render and one present per pass, at the clock's time; the loop itself never
// sleeps (the present hook may pace frames). A pass nobody will see may go
// undrawn: no clear and no render, only what the layers keep from frame to
// frame advanced (see app/ShowSeek.h). When a pass leaves nothing that could
// change before the next message (a paused show, its events all performed),
// the loop waits for that message instead of drawing the same frame again.
#include <cstdint>
#include <functional>

#include "app/FrameClock.h"
#include "app/Timeline.h"

class Demo;

// What the loop reaches outside itself. The show uses pumpMessage,
// runTimelineEvent and the window's swap; tests and fixed-rate rendering give
// their own (a renderer that keeps frames reads each one in `present`).
struct FrameLoopHooks {
    using Timeline = int32_t (*)(int32_t time, Demo& demo);

    std::function<bool()> pumpMessage;             // false: the quit message was taken
    Timeline timeline = runTimelineEvent;
    std::function<void(int32_t time)> present;     // after the scene is rendered at `time`
                                                   // (or, undrawn, advanced to it)
    // Optional, at the start of each pass with the clock's time: may replace
    // it by another show time and, after a seek, the next event's time.
    std::function<void(int32_t& time, int32_t& nextEvent)> beforePass;
    // Optional, after beforePass: whether the pass at `time` is drawn. Unset,
    // every pass is.
    std::function<bool(int32_t time)> draws;
    // Optional, both of them: after a pass with no event due, `idle` says
    // whether the picture cannot change until a message comes (a paused
    // show). The loop then calls waitMessage(kWaitForever) until it returns
    // true, asking `idle` again after each false. waitMessage blocks until a
    // message is queued (true, nothing taken) or `timeoutMs` passed (false).
    std::function<bool()> idle;
    std::function<bool(uint32_t timeoutMs)> waitMessage;
};

inline constexpr uint32_t kWaitForever = 0xFFFFFFFF;

enum class LoopEnd {
    Quit,      // the quit message (window closed, Escape, a signal)
    ShowOver,  // the timeline returned -1
};

// Starts the clock and runs until the quit message or the end of the show.
// The passes are called by the platform (compat/Frames.h): natively one after
// the other here; in a page one per animation frame, and this never returns.
LoopEnd runFrameLoop(Demo& demo, FrameClock& clock, const FrameLoopHooks& hooks);

// The loop's parts, for whoever calls the passes: what lasts from pass to pass.
struct FrameLoopState {
    int32_t nextEvent = 0;        // the time of the next timeline event
    LoopEnd end = LoopEnd::Quit;  // why the loop ended, once it has
};
// Starts the clock and takes the first message; false when that was the
// quit message (state.end says so).
bool startFrameLoop(FrameClock& clock, const FrameLoopHooks& hooks, FrameLoopState& state);
// One pass; false when the loop has ended (state.end says why).
bool runFramePass(Demo& demo, FrameClock& clock, const FrameLoopHooks& hooks, FrameLoopState& state);
