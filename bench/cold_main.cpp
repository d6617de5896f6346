// velta-bench-cold PART: one part of velta's start-up timed once, in a fresh
// process, so it pays what it pays in velta (libraries, fonts, driver code
// met for the first time). Prints the part's milliseconds; bench/startup.py
// starts it many times. The warm figures (the same work repeated in one
// process) are velta-bench-texgen's programs and velta-bench-show's DemoInit.
//   first-text   the first text operation of the show (the vote picture's first)
//   programs     the three built-in texture programs, run and packed
//   demo-init    the scene (renderer state, eight pictures made and uploaded),
//                timed from a window whose context is current
#include <GL/gl.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "programs/BuiltinPrograms.h"
#include "app/Demo.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "texgen/GenLayer.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"
#include "texgen/TextOp.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall and CPU time (every thread of the process) since construction.
class Stopwatch {
public:
    Stopwatch() : wall_(Clock::now()), cpu_(cpuMs()) {}
    void print() const {
        std::printf("%.3f %.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - wall_).count(),
                    cpuMs() - cpu_);
    }

private:
    static double cpuMs() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    Clock::time_point wall_;
    double cpu_;
};

bool runPrograms() {
    bool done = true;
    for (const TextureProgram* program : {&voteProgram, &loveProgram, &creditsProgram}) {
        GenLayerPool pool;
        ProgramRunner runner(&pool);
        done &= runner.run(*program) && runner.pack(*program);
    }
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    const char* part = argc == 2 ? argv[1] : "";
    if (std::strcmp(part, "first-text") == 0) {
        GenLayer layer(256, 256);
        const Stopwatch watch;
        Text(47, 59, 18, 800, 0, "dont", layer);
        watch.print();
        return 0;
    }
    if (std::strcmp(part, "programs") == 0) {
        const Stopwatch watch;
        const bool done = runPrograms();
        watch.print();
        return done ? 0 : 1;
    }
    if (std::strcmp(part, "demo-init") == 0) {
        GLWindowClass windowClass;
        GLWindow window(windowClass);
        if (!window.create(640, 480, false, "velta", 24, 8, 24, 8)) {
            std::fprintf(stderr, "velta-bench-cold: no GL window\n");
            return 1;
        }
        const Stopwatch watch;
        bool done = false;
        {
            Demo demo;
            done = demo.init();
            glFinish();
            watch.print();
        }
        window.close();
        return done ? 0 : 1;
    }
    std::fprintf(stderr, "usage: velta-bench-cold first-text|programs|demo-init\n");
    return 2;
}
