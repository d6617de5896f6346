// velta-bench-startup minimal|show: one cold start in this process, from
// main() to the first frame presented, then exit. `minimal` opens the same
// 640 x 480 GL window and presents one cleared frame; `show` does what velta
// does before its first frame (music calls, scene and textures, first event,
// first render). Prints the milliseconds; bench/startup.py runs both many
// times (whole processes, so loading and driver start-up count too).
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/Demo.h"
#include "app/Timeline.h"
#include "compat/Sound.h"
#include "layers/Layer.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const bool show = argc == 2 && std::strcmp(argv[1], "show") == 0;
    if (argc != 2 || (!show && std::strcmp(argv[1], "minimal") != 0)) {
        std::fprintf(stderr, "usage: velta-bench-startup minimal|show\n");
        return 2;
    }
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!window.create(640, 480, false, "velta", 24, 8, 24, 8)) {
        std::fprintf(stderr, "velta-bench-startup: no GL window\n");
        return 1;
    }
    Demo* demo = nullptr;
    if (show) {
        FSOUND_Init(44100, 1, 0);
        if (FSOUND_STREAM* stream = FSOUND_Stream_Open("tundrawaves.mp3", 0, 0, 0)) FSOUND_Stream_Play(0, stream);
        demo = new Demo();
        if (!demo->init()) {
            std::fprintf(stderr, "velta-bench-startup: scene set-up failed\n");
            return 1;
        }
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (demo) {
        runTimelineEvent(0, *demo);
        demo->root->render(0);
    }
    window.swapBuffers();
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", ms);
    delete demo;
    window.close();
    return 0;
}
