/*
 * Brings a show to a given time by resetting it, then running its events and layer clocks frame by
 * frame.
 */
#include "app/ShowSeek.h"

#include "app/Demo.h"
#include "app/Timeline.h"
#include "layers/Layer.h"

// Each layer kind follows render's clocks down the tree itself (Layer::advance).
void advanceWithoutDrawing(Demo& demo, int32_t time) {
    if (demo.root) demo.root->advance(time);
}

int32_t replayShowTo(Demo& demo, int32_t target, const FrameRate& rate, TimelineStep timeline) {
    if (!timeline) timeline = runTimelineEvent;
    resetTimeline(demo);
    int32_t nextEvent = 0;
    for (int64_t frame = 0;; ++frame) {
        const int32_t time = frameTimeMs(frame, rate);
        if (time >= target) break;
        // An event due at 10 runs in the frame at 16 but is still given 10.
        if (time >= nextEvent) nextEvent = timeline(nextEvent, demo);
        if (nextEvent == -1) break;
        advanceWithoutDrawing(demo, time);
    }
    return nextEvent;
}
