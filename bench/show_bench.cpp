// The show against a minimal program that opens the same 640 x 480 GL window
// and only clears and presents, measured in one run:
//   FirstFrame/minimal vs FirstFrame/show   window opened to first frame presented
//   DemoInit                                 the scene's renderer state and eight textures
//   Frames/minimal vs Frames/show            per-frame time over the whole show at 60 steps
//                                            a second (median and 99th percentile as counters)
// Run under a display (xvfb-run) with LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/Demo.h"
#include "app/Timeline.h"
#include "compat/Sound.h"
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

void FirstFrame_minimal(benchmark::State& state) {
    GLWindowClass windowClass;
    for (auto _ : state) {
        GLWindow window(windowClass);
        if (!openWindow(window)) return state.SkipWithError("no GL window");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        presentAndWait(window);
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}

// Everything the show does before its first frame appears: the music calls,
// the scene and its textures, the first timeline event and the first render.
void FirstFrame_show(benchmark::State& state) {
    GLWindowClass windowClass;
    for (auto _ : state) {
        GLWindow window(windowClass);
        if (!openWindow(window)) return state.SkipWithError("no GL window");
        FSOUND_Init(44100, 1, 0);
        if (FSOUND_STREAM* stream = FSOUND_Stream_Open("tundrawaves.mp3", 0, 0, 0)) FSOUND_Stream_Play(0, stream);
        {
            Demo demo;
            if (!demo.init()) return state.SkipWithError("scene set-up failed");
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            runTimelineEvent(0, demo);
            demo.root->render(0);
            presentAndWait(window);
            state.PauseTiming();
        }
        window.close();
        state.ResumeTiming();
    }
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
    for (auto _ : state) {
        const int32_t t = static_cast<int32_t>((frame++ * 1000 / 60) % 46000);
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

BENCHMARK(FirstFrame_minimal)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FirstFrame_show)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DemoInit)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(Frames_minimal)->Unit(benchmark::kMillisecond)->Iterations(2760);
BENCHMARK(Frames_show)->Unit(benchmark::kMillisecond)->Iterations(2760);
