// The show against a minimal program that opens the same 640 x 480 GL window
// and only clears and presents, measured in one run:
//   DemoInit                        the scene's renderer state and eight textures, warm
//                                   (again and again in one process; cold: bench/startup.py)
//   Frames/minimal vs Frames/show   per-frame time over the whole show at 60 steps a
//                                   second (median and 99th percentile as counters)
// Each is repeated five times and reported as min, median and max; CPU time
// is the whole process's (the software renderer draws on worker threads).
// Start-up to the first frame is measured on whole processes: bench/startup.py.
// Run under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/BuiltinShow.h"
#include "app/Demo.h"
#include "app/Timeline.h"
#include "layers/Layer.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

namespace {

using Clock = std::chrono::steady_clock;

bool openWindow(GLWindow& window) { return window.create(640, 480, false, "velta", 24, 8, 24, 8); }

void presentAndWait(GLWindow& window) {
    window.swapBuffers();
    glFinish();
}

void DemoInit(benchmark::State& state) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!openWindow(window)) return state.SkipWithError("no GL window");
    for (auto _ : state) {
        auto demo = std::make_unique<Demo>();
        if (!demo->init()) return state.SkipWithError("scene set-up failed");
        glFinish();
        state.PauseTiming();
        demo.reset();  // deleting the textures is shut-down's cost, not start-up's
        state.ResumeTiming();
    }
}

void reportFrames(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["frames"] = static_cast<double>(ms.size());
}

// One pass of the frame loop per iteration, at show times 0, 16, 33, ... ms.
void Frames_minimal(benchmark::State& state) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!openWindow(window)) return state.SkipWithError("no GL window");
    glClearColor(1, 1, 1, 1);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        presentAndWait(window);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportFrames(state, ms);
}

void Frames_show(benchmark::State& state) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!openWindow(window)) return state.SkipWithError("no GL window");
    Demo demo;
    if (!demo.init()) return state.SkipWithError("scene set-up failed");
    std::vector<double> ms;
    int32_t next = 0;
    int64_t frame = 0;
    const int64_t length = builtinShowModel()->lengthMs;
    for (auto _ : state) {
        const int32_t t = static_cast<int32_t>((frame++ * 1000 / 60) % length);
        const auto start = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (next >= 0 && t >= next) next = runTimelineEvent(next, demo);
        if (demo.root) demo.root->render(t);
        presentAndWait(window);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportFrames(state, ms);
}

}  // namespace

// Min, median and max of the repetitions (Google Benchmark adds mean, median
// and standard deviation; min and max show how noisy the machine was).
void spread(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(5);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

BENCHMARK(DemoInit)->Apply(spread)->Iterations(50);
BENCHMARK(Frames_minimal)->Apply(spread)->Iterations(2760);
BENCHMARK(Frames_show)->Apply(spread)->Iterations(2760);
