// Device contexts, pixel formats and rendering contexts over SDL's GL calls.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using compat::WindowRecord;

// A device context belongs to one of our windows, or stands for a window that
// some other code made current (foreign) so that it can be restored.
using compat::DcRecord;
using compat::ContextRecord;

// Device contexts, rendering contexts, chosen formats and the next handle numbers share this
// state. A handle given to the program is a number searched for in these vectors, not a pointer,
// so a handle whose record has been erased is simply not found.
compat::WglState& wgl() { return compat::platform().wgl; }

// The GL queries further down ask this first, so they answer null, or do nothing, while SDL's
// video is down.
bool sdlVideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// The pointer returned points into the dcs vector: newDc may move the records and
// forgetWindowGraphics erases from it, so do not hold it across either. Handle 0 matches nothing,
// which makes a null HDC the same as an unknown one.
DcRecord* findDc(HDC dc) {
    uintptr_t handle = reinterpret_cast<uintptr_t>(dc);
    for (DcRecord& record : wgl().dcs)
        if (handle != 0 && record.handle == handle) return &record;
    return nullptr;
}

// As with findDc, the pointer is good until the contexts vector next grows or shrinks, and a null
// handle finds nothing.
ContextRecord* findContext(HGLRC context) {
    uintptr_t handle = reinterpret_cast<uintptr_t>(context);
    for (ContextRecord& record : wgl().contexts)
        if (handle != 0 && record.handle == handle) return &record;
    return nullptr;
}

// The window is looked up afresh at each call, so a device context outlives a change of its SDL
// window (remakeWindow) and gives null once its window is being destroyed. A zero dc.window marks
// a foreign record, which is found by SDL's window id instead.
SDL_Window* sdlWindowOf(const DcRecord& dc) {
    if (dc.window) {
        WindowRecord* window = compat::findWindow(compat::toHwnd(dc.window));
        return window && !window->destroying ? window->sdl : nullptr;
    }
    return sdlVideoUp() ? SDL_GetWindowFromID(dc.foreignSdlId) : nullptr;
}

// Pass either one of our window handles with id 0, or window 0 with a foreign SDL id; sdlWindowOf
// tells the two apart by the zero. Use the reference at once, since the next push_back may move
// the record.
DcRecord& newDc(uintptr_t window, uint32_t foreignSdlId) {
    wgl().dcs.push_back(DcRecord{wgl().nextDc, window, foreignSdlId});
    // The counter moves on and erasing a record does not wind it back, so a stale handle does not
    // come to mean a newer record.
    wgl().nextDc += 0x10;
    return wgl().dcs.back();
}

int keepLoaded(dl_phdr_info* info, size_t, void*) {
    // RTLD_NOLOAD loads nothing new; it only finds a library already present, and RTLD_NODELETE
    // then marks it to stay mapped through later dlclose calls. The main program is listed with an
    // empty name and is skipped.
    if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Any other value would stop dl_iterate_phdr before the remaining libraries.
    return 0;
}

// SDL unloads EGL and the GL driver when its video ends (the offscreen and
// Wayland drivers do); what they still held then belongs to no module, and a
// leak checker can neither name nor suppress it. Once a context exists,
// every library loaded so far stays until the process ends.
void keepDriverLoaded() {
    // The sweep is made once, so a library loaded after the first context is not pinned by it.
    bool& kept = wgl().driverKept;
    if (kept) return;
    kept = true;
    dl_iterate_phdr(keepLoaded, nullptr);
}

HDC toHdc(uintptr_t handle) { return reinterpret_cast<HDC>(handle); }
HGLRC toHglrc(uintptr_t handle) { return reinterpret_cast<HGLRC>(handle); }

// The colour depth becomes bits per channel: 16 gives 5, 6 and 5, while 24 and 32 both give 8, 8
// and 8. Alpha comes from cAlphaBits alone, so a depth of 32 does not ask for any by itself.
compat::VisualAttributes visualOf(const PIXELFORMATDESCRIPTOR& pfd) {
    compat::VisualAttributes visual;
    switch (pfd.cColorBits) {
    case 32:
    case 24: visual.red = visual.green = visual.blue = 8; break;
    case 16: visual.red = 5; visual.green = 6; visual.blue = 5; break;
    case 15: visual.red = visual.green = visual.blue = 5; break;
    default: compat::unsupported("ChoosePixelFormat", "colour bits " + std::to_string(pfd.cColorBits));
    }
    visual.alpha = pfd.cAlphaBits;
    visual.depth = pfd.cDepthBits;
    visual.stencil = pfd.cStencilBits;
    visual.doubleBuffer = (pfd.dwFlags & PFD_DOUBLEBUFFER) != 0;
    return visual;
}

// On X11 a window's visual is fixed when it is made, so a different pixel
// format means a new SDL window in the old one's place.
bool remakeWindow(WindowRecord& window, const compat::VisualAttributes& visual) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window.sdl, &x, &y);
    SDL_GetWindowSize(window.sdl, &width, &height);
    // Only these three flags are carried over as they are; whether the window is shown comes from
    // window.visible below.
    Uint32 keep = SDL_GetWindowFlags(window.sdl) &
                  (SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALWAYS_ON_TOP);
    std::string title = SDL_GetWindowTitle(window.sdl);
    // SDL reads these attributes when it creates the window, so they must be set before
    // SDL_CreateWindow.
    compat::requestVisual(visual);
    SDL_Window* remade =
        SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | keep);
    // The old window has not been touched yet, so a failure leaves the record and its window as
    // they were.
    if (!remade) {
        compat::report("SDL", std::string("SetPixelFormat: no window with that pixel format: ") + SDL_GetError());
        return false;
    }
    if (window.visible) SDL_ShowWindow(remade);
    SDL_DestroyWindow(window.sdl);
    // Device contexts reach the SDL window through this record, so handles already given out now
    // lead to the new one.
    window.sdl = remade;
    window.visual = visual;
    return true;
}

}  // namespace

namespace compat {

// These are settings of SDL as a whole, not of one window: they stay in force for later windows
// and contexts until set again.
void requestVisual(const VisualAttributes& visual) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, visual.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, visual.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, visual.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, visual.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, visual.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, visual.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, visual.doubleBuffer ? 1 : 0);
}

// Drops what hangs on a window's graphics, its device context last. An HDC the program still holds
// is then unknown to findDc, and the calls that take it report an error.
void forgetWindowGraphics(WindowRecord& window) {
    compat::releaseVirtualDisplay(window.display);
    compat::releaseServerCopy(window);
    compat::releaseWaylandViewport(window);
    uintptr_t dc = window.dc;
    std::vector<DcRecord>& dcs = wgl().dcs;
    dcs.erase(std::remove_if(dcs.begin(), dcs.end(), [&](const DcRecord& r) { return r.handle == dc; }), dcs.end());
    window.dc = 0;
}

}  // namespace compat

// The device context is made at the first call and the same handle is returned after that, so
// repeated calls do not add records.
HDC GetDC(HWND window) {
    if (!window) compat::unsupported("GetDC", "the screen's device context");
    WindowRecord* record = compat::findWindow(window);
    if (!record || record->destroying) {
        compat::report("GDI", "GetDC: not a window (destroyed or never made)");
        return nullptr;
    }
    if (!record->dc) record->dc = newDc(record->handle, 0).handle;
    return toHdc(record->dc);
}

// Only checks that the pair belongs together; nothing is freed, and the handle goes on working.
int ReleaseDC(HWND window, HDC dc) {
    WindowRecord* record = compat::findWindow(window);
    // Without the test for 0, a null dc would compare equal to the unset one of a window that
    // never had GetDC called.
    if (!record || record->dc == 0 || toHdc(record->dc) != dc) {
        compat::report("GDI", "ReleaseDC: not this window's device context");
        return 0;
    }
    // Every window keeps its one device context until it is destroyed.
    return 1;
}

// Nothing is matched against the hardware here: the descriptor is checked and stored, and the
// visual is first asked of SDL when SetPixelFormat has to remake the window. The result is a
// number for SetPixelFormat, with 0 for failure.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!findDc(dc) || !pfd) {
        compat::report("GDI", "ChoosePixelFormat: no device context or descriptor");
        return 0;
    }
    if (pfd->nSize != sizeof(PIXELFORMATDESCRIPTOR) || pfd->nVersion != 1)
        compat::unsupported("ChoosePixelFormat", "descriptor size or version");
    constexpr DWORD required = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    constexpr DWORD known = required | PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;
    // Both required flags must be present and no flag outside the known set may be.
    if ((pfd->dwFlags & required) != required || (pfd->dwFlags & ~known))
        compat::unsupported("ChoosePixelFormat", "flags " + std::to_string(pfd->dwFlags));
    if (pfd->iPixelType != PFD_TYPE_RGBA) compat::unsupported("ChoosePixelFormat", "colour-index pixels");
    if (pfd->iLayerType != PFD_MAIN_PLANE) compat::unsupported("ChoosePixelFormat", "overlay planes");
    if (pfd->cAlphaBits > 32 || pfd->cDepthBits > 32 || pfd->cStencilBits > 32)
        compat::unsupported("ChoosePixelFormat", "more than 32 alpha, depth or stencil bits");
    visualOf(*pfd);  // rejects colour depths we cannot make
    wgl().formats.push_back(*pfd);
    // Numbers are positions counted from 1, so the first descriptor stored is format 1 and is read
    // back from formats[0]. Stored entries must therefore keep their places. Choosing the same
    // descriptor twice gives two different numbers.
    return static_cast<int>(wgl().formats.size());
}

// The descriptor argument is ignored; the one stored under the format's number counts.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    DcRecord* record = findDc(dc);
    WindowRecord* window = record ? compat::findWindow(compat::toHwnd(record->window)) : nullptr;
    if (!window || window->destroying) {
        compat::report("GDI", "SetPixelFormat: not a window's device context");
        return FALSE;
    }
    if (format < 1 || format > static_cast<int>(wgl().formats.size())) {
        compat::report("GDI", "SetPixelFormat: format " + std::to_string(format) + " was never chosen");
        return FALSE;
    }
    // A window takes one format for life, as on Windows. Repeating the same number succeeds, but
    // another number fails even if its descriptor is equal.
    if (window->pixelFormat != 0) {
        if (window->pixelFormat == format) return TRUE;
        compat::report("GDI", "SetPixelFormat: the window already has a pixel format");
        return FALSE;
    }
    compat::VisualAttributes visual = visualOf(wgl().formats[static_cast<size_t>(format - 1)]);
    // A window that already has this visual is kept, which saves destroying and remaking it.
    if (!(visual == window->visual) && !remakeWindow(*window, visual)) return FALSE;
    // Recorded only after success, so a failed remake leaves the window free to try another
    // format.
    window->pixelFormat = format;
    return TRUE;
}

// Ends a frame for our own windows and for foreign ones; a foreign one has no WindowRecord and
// gets just the plain swap and endFrame.
BOOL SwapBuffers(HDC dc) {
    DcRecord* record = findDc(dc);
    SDL_Window* sdl = record ? sdlWindowOf(*record) : nullptr;
    if (!sdl) {
        compat::report("GDI", "SwapBuffers: the device context's window is gone");
        return FALSE;
    }
    WindowRecord* window = record->window ? compat::findWindow(compat::toHwnd(record->window)) : nullptr;
    // The virtual display gets the first chance to present. If it is inactive or returns false,
    // the ordinary swap follows, so the frame is not lost.
    const bool shown = window && window->display.active && compat::presentVirtualDisplay(*window);
    if (!shown) SDL_GL_SwapWindow(sdl);
    compat::endFrame();
    if (window) compat::updateVirtualDisplay(*window);
    return TRUE;
}

// Only the refresh rate can be asked for. 0 means it is not known, either because SDL cannot tell
// the display or its mode, or because the mode gives no rate.
int GetDeviceCaps(HDC dc, int index) {
    if (index != VREFRESH) compat::unsupported("GetDeviceCaps", "index " + std::to_string(index));
    DcRecord* record = findDc(dc);
    SDL_Window* sdl = record ? sdlWindowOf(*record) : nullptr;
    if (!sdl) {
        compat::report("GDI", "GetDeviceCaps: the device context's window is gone");
        return 0;
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(sdl);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

HGLRC wglCreateContext(HDC dc) {
    DcRecord* record = findDc(dc);
    SDL_Window* sdl = record ? sdlWindowOf(*record) : nullptr;
    if (!sdl) {
        compat::report("WGL", "wglCreateContext: the device context's window is gone");
        return nullptr;
    }
    // SDL makes a new context current; WGL does not. Put the old pair back.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    // Both must be read before SDL_GL_CreateContext, which replaces them.
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context) {
        compat::report("WGL", std::string("cannot create an OpenGL context: ") + SDL_GetError());
        return nullptr;
    }
    // Creating the context has loaded the driver by now, so the sweep finds it.
    keepDriverLoaded();
    // With no earlier context the window is passed as null too, which leaves nothing current.
    SDL_GL_MakeCurrent(previousContext ? previousWindow : nullptr, previousContext);
    // A context made elsewhere keeps its handle after its owner deletes it,
    // unseen here; the driver may give the new context its address, and the
    // old handle would then be taken for the new context.
    wgl().contexts.erase(std::remove_if(wgl().contexts.begin(), wgl().contexts.end(),
                                  [&](const ContextRecord& r) { return r.context == context; }),
                   wgl().contexts.end());
    wgl().contexts.push_back(ContextRecord{wgl().nextContext, context});
    wgl().nextContext += 0x10;
    return toHglrc(wgl().contexts.back().handle);
}

// Two nulls release the current context, and succeed even when video is down. A single null is an
// error, because the lookups find nothing for it.
BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (!dc && !context) {
        if (sdlVideoUp()) SDL_GL_MakeCurrent(nullptr, nullptr);
        return TRUE;
    }
    DcRecord* dcRecord = findDc(dc);
    ContextRecord* contextRecord = findContext(context);
    SDL_Window* sdl = dcRecord ? sdlWindowOf(*dcRecord) : nullptr;
    if (!sdl || !contextRecord) {
        compat::report("WGL", "wglMakeCurrent: stale device context or rendering context");
        return FALSE;
    }
    if (SDL_GL_MakeCurrent(sdl, contextRecord->context) != 0) {
        compat::report("WGL", std::string("wglMakeCurrent: ") + SDL_GetError());
        return FALSE;
    }
    // The first frame's clear must already leave the bars black.
    if (WindowRecord* window = compat::findWindowBySdl(sdl)) compat::applyPictureTarget(*window);
    return TRUE;
}

// Gives a handle that can later be passed back to wglMakeCurrent, even for a window that other
// code made. Our own windows go through GetDC; a foreign one is known by its SDL id.
HDC wglGetCurrentDC() {
    if (!sdlVideoUp() || !SDL_GL_GetCurrentContext()) return nullptr;
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    if (!sdl) return nullptr;
    if (WindowRecord* window = compat::findWindowBySdl(sdl)) return GetDC(compat::toHwnd(window->handle));
    uint32_t id = SDL_GetWindowID(sdl);
    // A foreign window met before keeps its handle, so asking every frame does not pile up
    // records.
    for (DcRecord& record : wgl().dcs)
        if (record.window == 0 && record.foreignSdlId == id) return toHdc(record.handle);
    return toHdc(newDc(0, id).handle);
}

HGLRC wglGetCurrentContext() {
    if (!sdlVideoUp()) return nullptr;
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current) return nullptr;
    // The search goes from SDL's context back to our handle, which is why wglCreateContext clears
    // old records of the same address first.
    for (ContextRecord& record : wgl().contexts)
        if (record.context == current) return toHglrc(record.handle);
    // Made current by someone else: give it a handle so it can be restored.
    wgl().contexts.push_back(ContextRecord{wgl().nextContext, current});
    wgl().nextContext += 0x10;
    return toHglrc(wgl().contexts.back().handle);
}

BOOL wglDeleteContext(HGLRC context) {
    ContextRecord* record = findContext(context);
    if (!record) {
        compat::report("WGL", "wglDeleteContext: not a rendering context");
        return FALSE;
    }
    // Copied out because record points into the vector that is erased from below.
    SDL_GLContext gl = record->context;
    compat::forgetFrames(gl);
    // The context is released before it is deleted, but only if it is the current one; another
    // current context is left alone.
    if (SDL_GL_GetCurrentContext() == gl) SDL_GL_MakeCurrent(nullptr, nullptr);
    compat::forgetVirtualDisplays(gl);
    SDL_GL_DeleteContext(gl);
    // Matching by the context, not the handle, leaves no record that still points at the deleted
    // context.
    wgl().contexts.erase(std::remove_if(wgl().contexts.begin(), wgl().contexts.end(),
                                  [&](const ContextRecord& r) { return r.context == gl; }),
                   wgl().contexts.end());
    return TRUE;
}

PROC wglGetProcAddress(LPCSTR name) {
    // The null test must come first, since a string_view cannot be built from a null pointer.
    if (!name || !sdlVideoUp()) return nullptr;
    // WGL's own extensions are ours to give; GL's come from the driver.
    if (std::string_view(name) == "wglSwapIntervalEXT") return reinterpret_cast<PROC>(&compat::swapInterval);
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}
