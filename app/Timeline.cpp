#include "app/Timeline.h"

#include "app/BuiltinShow.h"
#include "app/Demo.h"
#include "compat/Sound.h"

namespace {

constexpr int kFullVolume = 255;

void build(Demo& demo) {
    if (!demo.showModel) demo.showModel = builtinShowModel();
    if (demo.showModel) demo.show = std::make_unique<Show>(demo.showModel);
}

}  // namespace

int32_t runTimelineEvent(int32_t time, Demo& demo) {
    if (!demo.show) build(demo);
    if (!demo.show) return -1;
    const int32_t next = demo.show->runEvent(time, demo.texturePool);
    // From the first event on, the scene is the show's stack.
    if (next != 0) demo.root = &demo.show->stack();
    return next;
}

void resetTimeline(Demo& demo) {
    demo.root = nullptr;
    build(demo);
    // The sound system's initial volume: the fade may have left it anywhere.
    FSOUND_SetVolume(0, kFullVolume);
}
