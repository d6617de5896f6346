#include "app/ShowSeek.h"

#include "app/Demo.h"
#include "app/Timeline.h"
#include "layers/BlobLayer.h"
#include "layers/LayerStack.h"
#include "layers/VolumeLayer.h"

namespace {

// Follows render's clocks down the tree: a stack hands its children its draw
// time, a blob's draw time is what its mesh schedule sees, and a volume
// layer, which draws no pixel, is drawn as render would.
void advance(Layer& layer, int32_t time) {
    if (auto* stack = dynamic_cast<LayerStack*>(&layer)) {
        const int32_t childTime = stack->drawTime(time);
        for (int32_t i = 0; i < stack->slotCount; ++i)
            if (stack->slots[i].layer) advance(*stack->slots[i].layer, childTime);
    } else if (auto* blob = dynamic_cast<BlobLayer*>(&layer)) {
        blob->mesh.schedule(blob->drawTime(time));
    } else if (auto* volume = dynamic_cast<VolumeLayer*>(&layer)) {
        volume->draw(volume->drawTime(time));
    }
}

}  // namespace

void advanceWithoutDrawing(Demo& demo, int32_t time) {
    if (demo.root) advance(*demo.root, time);
}

int32_t replayShowTo(Demo& demo, int32_t target, const FrameRate& rate, TimelineStep timeline) {
    if (!timeline) timeline = runTimelineEvent;
    resetTimeline(demo);
    int32_t nextEvent = 0;
    for (int64_t frame = 0;; ++frame) {
        const int32_t time = frameTimeMs(frame, rate);
        if (time >= target) break;
        if (time >= nextEvent) nextEvent = timeline(nextEvent, demo);
        if (nextEvent == -1) break;
        advanceWithoutDrawing(demo, time);
    }
    return nextEvent;
}
