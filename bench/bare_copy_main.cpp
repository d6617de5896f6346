// velta-bench-bare_copy [SECONDS]: the limit of full screen on this display
// without a GPU. A full-screen GL window drawn at 640 x 480 (as
// `velta --fullscreen --size 640x480` draws) and nothing else: each frame
// only clears the small picture, and the present copies it scaled up into
// the screen's picture between the black bars (on X11 the X server scales
// it, as it does velta's). As fast as it can (no vsync)
// for SECONDS (default 10); prints the frames, the seconds and the rate.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "compat/wgl.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    window.keepDisplayResolution = false;  // the picture is drawn at 640 x 480 and scaled up
    if (!window.create(640, 480, true, "velta-bare-copy", 24, 8, 24, 8)) {
        std::fprintf(stderr, "velta-bench-bare_copy: no full-screen GL window\n");
        return 1;
    }
    auto setInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
    if (setInterval) setInterval(0);
    glClearColor(1, 1, 1, 1);
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swapBuffers();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (std::printf("%ld frames in %.2f s: %.1f fps\n", frames, elapsed, frames / elapsed) < 0) return 1;
    window.close();
    return std::fclose(stdout) == 0 ? 0 : 1;
}
