// Hidden windows, the offscreen driver and frame read-back for capture.
#include "compat/Offscreen.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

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
    const size_t row = static_cast<size_t>(width) * 3;
    rgb.resize(row * static_cast<size_t>(height));
    // The virtual display is bound as the default framebuffer and reads its
    // own colour attachment; the window's own framebuffer reads the back buffer.
    if (!window->display.active) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL's rows start at the bottom; files start at the top.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = rgb.data() + static_cast<size_t>(y) * row;
        uint8_t* bottom = rgb.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return true;
}
