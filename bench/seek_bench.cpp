// What a seek costs against what a frame costs, measured in one run:
//   Seek/T    the show reset and replayed, without drawing, to T ms (a seek's
//             wait before the picture appears)
//   Frame/T   one frame of the show drawn at T ms and finished
// Run under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "app/Demo.h"
#include "app/ShowSeek.h"
#include "app/Timeline.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

namespace {

// One window and scene for every case: building them is not what is measured.
struct Scene {
    GLWindowClass windowClass;
    GLWindow window{windowClass};
    Demo* demo = nullptr;
    bool ready = false;

    Scene() {
        if (!window.create(640, 480, false, "velta", 24, 8, 24, 8)) return;
        demo = new Demo();
        ready = demo->init();
    }
    ~Scene() {
        delete demo;
        window.close();
    }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void Seek(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) return state.SkipWithError("no GL window or scene");
    const int32_t target = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(replayShowTo(*s.demo, target));
}

void Frame(benchmark::State& state) {
    Scene& s = scene();
    if (!s.ready) return state.SkipWithError("no GL window or scene");
    const int32_t target = static_cast<int32_t>(state.range(0));
    int32_t next = replayShowTo(*s.demo, target);
    if (next >= 0 && target >= next) runTimelineEvent(next, *s.demo);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (s.demo->root) s.demo->root->render(target);
        glFinish();
    }
}

BENCHMARK(Seek)->Arg(10000)->Arg(24000)->Arg(45999)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame)->Arg(10000)->Arg(24000)->Arg(45999)->Unit(benchmark::kMicrosecond);

}  // namespace
