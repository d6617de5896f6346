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

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/BuiltinPrograms.h"
#include "app/Demo.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "texgen/GenLayer.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"
#include "texgen/TextOp.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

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
        const auto start = Clock::now();
        Text(47, 59, 18, 800, 0, "dont", layer);
        std::printf("%.3f\n", since(start));
        return 0;
    }
    if (std::strcmp(part, "programs") == 0) {
        const auto start = Clock::now();
        const bool done = runPrograms();
        std::printf("%.3f\n", since(start));
        return done ? 0 : 1;
    }
    if (std::strcmp(part, "demo-init") == 0) {
        GLWindowClass windowClass;
        GLWindow window(windowClass);
        if (!window.create(640, 480, false, "velta", 24, 8, 24, 8)) {
            std::fprintf(stderr, "velta-bench-cold: no GL window\n");
            return 1;
        }
        const auto start = Clock::now();
        bool done = false;
        {
            Demo demo;
            done = demo.init();
            glFinish();
            std::printf("%.3f\n", since(start));
        }
        window.close();
        return done ? 0 : 1;
    }
    std::fprintf(stderr, "usage: velta-bench-cold first-text|programs|demo-init\n");
    return 2;
}
