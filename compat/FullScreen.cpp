// Full screen: a borderless window that covers the display (on Wayland the
// windowing system's own full-screen state), drawn at the mode's size.
#include <string>

#include "compat/Win32Private.h"

namespace {

using compat::WindowRecord;

// The window that ChangeDisplaySettingsA means: the one the current context
// draws into, else the newest.
WindowRecord* displayWindow() {
    if (WindowRecord* current = compat::findWindowBySdl(SDL_GL_GetCurrentWindow())) return current;
    auto windows = compat::liveWindows();
    return windows.empty() ? nullptr : compat::findWindow(windows.back());
}

// The window now covers the display: the picture is drawn at the mode's size,
// or without one at the display's own resolution.
LONG coverDisplay(WindowRecord& window, const DEVMODEA& mode) {
    window.fullScreen = true;
    const bool sized = (mode.dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) == (DM_PELSWIDTH | DM_PELSHEIGHT);
    window.modeWidth = sized ? static_cast<int>(mode.dmPelsWidth) : 0;
    window.modeHeight = sized ? static_cast<int>(mode.dmPelsHeight) : 0;
    compat::updateVirtualDisplay(window);
    return DISP_CHANGE_SUCCESSFUL;
}

// A mode with a width and height draws at that size and is scaled to the
// screen (as a display's own scaler would); without them the window draws at
// the display's own resolution.
LONG enterFullScreen(WindowRecord& window, const DEVMODEA& mode) {
    // Wayland compositors place and size windows themselves: a window there
    // covers an output only in the windowing system's own full-screen state,
    // which the compositor sizes to the output's resolution.
    if (compat::onWayland()) {
        if (!window.fullScreen && SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            compat::report("Display", std::string("cannot enter full screen: ") + SDL_GetError());
            return DISP_CHANGE_FAILED;
        }
        window.systemFullScreen = true;
        return coverDisplay(window, mode);
    }
    // Already covering the display, a new mode only changes the size drawn
    // (dynamic resolution does so while the show plays): the window stays.
    if (window.fullScreen) return coverDisplay(window, mode);
    int displayIndex = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_Rect bounds;
    if (displayIndex < 0 || SDL_GetDisplayBounds(displayIndex, &bounds) != 0) {
        compat::report("Display", std::string("cannot read the display's size: ") + SDL_GetError());
        return DISP_CHANGE_FAILED;
    }
    if (!window.fullScreen) {
        compat::WindowedPlacement& placement = window.placement;
        SDL_GetWindowPosition(window.sdl, &placement.x, &placement.y);
        SDL_GetWindowSize(window.sdl, &placement.width, &placement.height);
        Uint32 flags = SDL_GetWindowFlags(window.sdl);
        placement.bordered = !(flags & SDL_WINDOW_BORDERLESS);
        placement.resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
        placement.onTop = (flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
        placement.saved = true;
    }
    // Borderless and covering the display: no video mode is switched, so
    // nothing is left behind if the program dies.
    SDL_SetWindowBordered(window.sdl, SDL_FALSE);
    SDL_SetWindowResizable(window.sdl, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window.sdl, SDL_TRUE);
    SDL_SetWindowPosition(window.sdl, bounds.x, bounds.y);
    SDL_SetWindowSize(window.sdl, bounds.w, bounds.h);
    SDL_RaiseWindow(window.sdl);
    return coverDisplay(window, mode);
}

void leaveFullScreen(WindowRecord& window) {
    const compat::WindowedPlacement& placement = window.placement;
    if (window.systemFullScreen) {
        SDL_SetWindowFullscreen(window.sdl, 0);  // SDL gives the window its windowed size back
    } else if (placement.saved) {
        SDL_SetWindowSize(window.sdl, placement.width, placement.height);
        SDL_SetWindowPosition(window.sdl, placement.x, placement.y);
        SDL_SetWindowBordered(window.sdl, placement.bordered ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(window.sdl, placement.resizable ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(window.sdl, placement.onTop ? SDL_TRUE : SDL_FALSE);
    }
    window.fullScreen = window.systemFullScreen = false;
    window.modeWidth = window.modeHeight = 0;
    window.placement = compat::WindowedPlacement{};
    compat::updateVirtualDisplay(window);
}

}  // namespace

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (!mode) {
        if (flags != 0) compat::unsupported("ChangeDisplaySettingsA", "flags " + std::to_string(flags) + " without a mode");
        for (HWND handle : compat::liveWindows()) {
            WindowRecord* window = compat::findWindow(handle);
            if (window && window->fullScreen) leaveFullScreen(*window);
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (flags != CDS_FULLSCREEN) compat::unsupported("ChangeDisplaySettingsA", "flags " + std::to_string(flags));
    if (mode->dmSize != sizeof(DEVMODEA)) compat::unsupported("ChangeDisplaySettingsA", "a DEVMODEA of another size");
    if (mode->dmFields & ~(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT))
        compat::unsupported("ChangeDisplaySettingsA", "mode fields " + std::to_string(mode->dmFields));
    const DWORD size = mode->dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT);
    if (size != 0 && size != (DM_PELSWIDTH | DM_PELSHEIGHT))
        compat::unsupported("ChangeDisplaySettingsA", "a width without a height or a height without a width");
    WindowRecord* window = compat::videoStarted() ? displayWindow() : nullptr;
    if (!window) {
        compat::report("Display", "ChangeDisplaySettingsA: there is no window to make full screen");
        return DISP_CHANGE_FAILED;
    }
    if (size != 0 && (mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0 || mode->dmPelsWidth > 32767 ||
                      mode->dmPelsHeight > 32767)) {
        compat::report("Display", "ChangeDisplaySettingsA: no mode of " + std::to_string(mode->dmPelsWidth) + " x " +
                                      std::to_string(mode->dmPelsHeight));
        return DISP_CHANGE_FAILED;
    }
    return enterFullScreen(*window, *mode);
}
