// Hidden windows, the offscreen driver and frame read-back for capture.
#include "compat/Offscreen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

#include "compat/Win32Private.h"

namespace {
bool offscreen = false;
}

namespace compat {
bool windowsStayHidden() { return offscreen; }
}  // namespace compat

void compatRenderOffscreen() {
    offscreen = true;
    // Without a display X11 cannot start; the offscreen driver (EGL) needs none.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

bool compatRendersOffscreen() { return offscreen; }

bool compatHoldVirtualDisplay(HWND handle) {
    compat::WindowRecord* window = compat::findWindow(handle);
    if (!window || window->destroying) {
        compat::report("Offscreen", "no such window");
        return false;
    }
    return compat::holdVirtualDisplay(*window);
}

bool compatReadFrame(HWND handle, std::vector<uint8_t>& rgb, int& width, int& height) {
    compat::WindowRecord* window = compat::findWindow(handle);
    if (!window || window->destroying || SDL_GL_GetCurrentWindow() != window->sdl || !SDL_GL_GetCurrentContext()) {
        compat::report("Offscreen", "the window is gone or its context is not current");
        return false;
    }
    width = window->clientWidth;
    height = window->clientHeight;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // BGRA is the renderer's own layout (a plain copy); RGB rows are packed
    // here, top row first as files want them, while GL's start at the bottom.
    static std::vector<uint8_t> bgra;
    bgra.resize(pixels * 4);
    if (!window->display.active) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    rgb.resize(pixels * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bgra.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return true;
}
