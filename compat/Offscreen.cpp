// Hidden windows, the offscreen driver and frame read-back for capture.
#include "compat/Offscreen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <string>

#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

constexpr GLenum kPackInvert = 0x8758;  // GL_PACK_INVERT_MESA

// Asked of the current context, once per context.
bool packInvertSupported() {
    SDL_GLContext& askedOf = compat::platform().display.packInvertAskedOf;
    bool& supported = compat::platform().display.packInvertSupported;
    if (SDL_GL_GetCurrentContext() != askedOf) {
        askedOf = SDL_GL_GetCurrentContext();
        supported = SDL_GL_ExtensionSupported("GL_MESA_pack_invert") == SDL_TRUE;
    }
    return supported;
}

}  // namespace

namespace compat {

void readRows(int x, int y, int width, int height, std::vector<uint8_t>& rows) {
    const size_t row = static_cast<size_t>(width) * 4;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA is the renderer's own layout, so the read is a plain copy. GL's
    // rows start at the bottom, files' at the top: Mesa turns them over as it
    // copies, which saves the renderer's thread a second pass over the frame.
    if (packInvertSupported()) {
        rows.resize(row * static_cast<size_t>(height));
        glPixelStorei(kPackInvert, GL_TRUE);
        glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        glPixelStorei(kPackInvert, GL_FALSE);
        return;
    }
    rows.resize(row * 2 * static_cast<size_t>(height));
    uint8_t* upsideDown = rows.data() + row * static_cast<size_t>(height);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, upsideDown);
    for (int line = 0; line < height; ++line)
        std::memcpy(rows.data() + static_cast<size_t>(line) * row,
                    upsideDown + static_cast<size_t>(height - 1 - line) * row, row);
    rows.resize(row * static_cast<size_t>(height));
}

bool windowsStayHidden() { return platform().display.offscreen; }
}  // namespace compat

void compatRenderOffscreen() {
    compat::platform().display.offscreen = true;
    // Frames nobody watches need no display: the offscreen driver (EGL on
    // Mesa's software device) whatever DISPLAY, WAYLAND_DISPLAY or
    // SDL_VIDEODRIVER name, so a display that is stale, far away or broken
    // (a compositor without a seat) cannot stop or change a capture.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
}


bool compatHoldVirtualDisplay(HWND handle) {
    compat::WindowRecord* window = compat::findWindow(handle);
    if (!window || window->destroying) {
        compat::report("Offscreen", "no such window");
        return false;
    }
    return compat::holdVirtualDisplay(*window, window->clientWidth, window->clientHeight);
}

bool compatHoldVirtualDisplay(HWND handle, int width, int height) {
    compat::WindowRecord* window = compat::findWindow(handle);
    if (!window || window->destroying) {
        compat::report("Offscreen", "no such window");
        return false;
    }
    if (width <= 0 || height <= 0) {
        compat::report("Offscreen", "a frame of " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    return compat::holdVirtualDisplay(*window, width, height);
}

void compatEndFrame() { compat::endFrame(); }

bool compatLargestPicture(int& width, int& height) {
    compat::WindowRecord* window =
        SDL_GL_GetCurrentContext() ? compat::findWindowBySdl(SDL_GL_GetCurrentWindow()) : nullptr;
    if (!window) {
        compat::report("Offscreen", "none of our windows' contexts is current");
        return false;
    }
    if (!compat::hasFramebufferObjects()) {  // frames are the window's own
        width = window->clientWidth;
        height = window->clientHeight;
        return true;
    }
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    width = viewport[0];
    height = viewport[1];
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    if (renderbuffer > 0 && renderbuffer < width) width = renderbuffer;
    if (renderbuffer > 0 && renderbuffer < height) height = renderbuffer;
    return width > 0 && height > 0;
}

namespace {

// The window, when its context is current and it may be read; else reported.
compat::WindowRecord* readableWindow(HWND handle) {
    compat::WindowRecord* window = compat::findWindow(handle);
    if (!window || window->destroying || SDL_GL_GetCurrentWindow() != window->sdl || !SDL_GL_GetCurrentContext()) {
        compat::report("Offscreen", "the window is gone or its context is not current");
        return nullptr;
    }
    return window;
}

// The queued frame. It is read while the next frame's framebuffer is still
// bound for drawing, so the frame being rasterized meanwhile is not waited
// for (once the queued one is complete, as compatEndFrame makes sure).
void readQueued(compat::VirtualDisplay& display, std::vector<uint8_t>& rows, int& width, int& height) {
    display.frameQueued = false;
    width = display.width;
    height = display.height;
    compat::bindReadFramebuffer(display.queuedFramebuffer);
    compat::readRows(0, 0, width, height, rows);
    compat::bindReadFramebuffer(display.framebuffer);
}

}  // namespace

bool compatReadFrame(HWND handle, std::vector<uint8_t>& rows, int& width, int& height) {
    compat::WindowRecord* window = readableWindow(handle);
    if (!window) return false;
    compat::targetSize(*window, width, height);
    if (!window->display.active) glReadBuffer(GL_BACK);
    compat::readRows(0, 0, width, height, rows);
    return true;
}

bool compatQueueFrame(HWND handle, std::vector<uint8_t>& rows, int& width, int& height, bool& ready) {
    ready = false;
    compat::WindowRecord* window = readableWindow(handle);
    if (!window) return false;
    compat::VirtualDisplay& display = window->display;
    if (display.frameQueued) {
        readQueued(display, rows, width, height);
        ready = true;
    }
    if (!compat::turnVirtualDisplay(*window)) {
        // One framebuffer: this frame is read now.
        ready = compatReadFrame(handle, rows, width, height);
        return ready;
    }
    display.frameQueued = true;
    return true;
}

bool compatTakeQueuedFrame(HWND handle, std::vector<uint8_t>& rows, int& width, int& height, bool& ready) {
    ready = false;
    compat::WindowRecord* window = readableWindow(handle);
    if (!window) return false;
    if (window->display.frameQueued) {
        readQueued(window->display, rows, width, height);
        ready = true;
    }
    return true;
}
