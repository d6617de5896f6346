// velta-bench-minimal [SECONDS]: the same 640 x 480 GL window as velta,
// cleared to white and presented as fast as possible for SECONDS (default 46),
// as the baseline of the show's frame time and memory.
// velta-bench-minimal --first-frame FILE.png: one cleared frame written as
// velta's capture writes its first (see BaselineFrame.h), then exit: the
// baseline of whole-process start-up (bench/startup.py).
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/BaselineFrame.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0)
        return firstFrameTo(argv[2], "velta-bench-minimal", [] {});
    const double seconds = argc > 1 ? std::atof(argv[1]) : 46.0;
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!window.create(640, 480, false, "velta", 24, 8, 24, 8)) {
        std::fprintf(stderr, "velta-bench-minimal: no GL window\n");
        return 1;
    }
    glClearColor(1, 1, 1, 1);
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swapBuffers();
        ++frames;
    }
    std::printf("%ld frames\n", frames);
    window.close();
    return 0;
}
