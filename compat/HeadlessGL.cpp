/*
 * Brings up SDL video, a hidden window and a GL context in that order, undoes the earlier steps
 * when a later one fails, and takes everything down in reverse. The members are set only once all
 * three exist, so a failed open leaves nothing for close() to release.
 */
#include "compat/HeadlessGL.h"
#include "compat/Win32Private.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdlib>

bool HeadlessGL::open(int width, int height) {
    close();
    // No display: fall back to the offscreen driver instead of failing.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL: cannot start video: ") + SDL_GetError();
        return false;
    }
    // Asked for before the window is made, because SDL chooses the window's pixel format from the
    // GL attributes at creation.
    compat::requestVisual(compat::VisualAttributes{});  // velta's own: RGBA8, depth 24, stencil 8
    SDL_Window* window = SDL_CreateWindow("velta-headless", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = std::string("SDL: cannot create window: ") + SDL_GetError();
        // SDL counts the starts of a subsystem, so every failure after the start gives its one
        // count back.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = std::string("SDL: cannot create GL context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    window_ = window;
    context_ = context;
    error_.clear();
    return true;
}

void HeadlessGL::close() {
    if (context_) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        window_ = nullptr;
        // Tied to window_, so a repeated close() cannot give back a count that another user of SDL
        // video holds.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::vector<uint32_t> HeadlessGL::readPixels(int x, int y, int width, int height) const {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows of 4-byte pixels always meet this alignment, so they arrive without padding and fill
    // the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
