// Device contexts, pixel formats and the rendering context over the page's
// WebGL context on its canvas, full screen through the page, the cursor.
// The picture is shown when the animation frame that drew it returns, so a
// swap only readies the next frame's bars.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "compat/Platform.h"
#include "compat/web/WebPrivate.h"
#include "webgl/GL11.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

namespace {

using compat::unsupported;


constexpr DWORD kRequiredFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kOptionalFlags = PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;

// Resolves a device context to its window, or null when the context is stale or the window is
// being destroyed.
compat::WebWindow* windowOfDc(HDC dc) {
    compat::WebWindow* window = compat::liveWindow();
    const uintptr_t value = reinterpret_cast<uintptr_t>(dc);
    // A window's dc is 0 until GetDC is called, so without the test for 0 a null HDC would match
    // such a window.
    return window && value != 0 && window->dc == value ? window : nullptr;
}

EM_JS(void, askFullScreen, (int on), {
    if (Module.veltaFullScreen) Module.veltaFullScreen(!!on);
});

EM_JS(void, showPageCursor, (int on), {
    var canvas = Module.canvas;
    if (canvas) canvas.style.cursor = on ? "" : "none";
});

}  // namespace

HDC GetDC(HWND handle) {
    compat::WebWindow* window = compat::findWindow(handle);
    // findWindow still finds a window during its WM_DESTROY, so destroying is tested separately:
    // no context is handed out that late.
    if (!window || window->destroying) {
        compat::report("GDI", "GetDC: not a window");
        return nullptr;
    }
    // A window has one device context, numbered at the first call; later calls return the same
    // one.
    if (window->dc == 0) window->dc = web().nextDc++;
    return reinterpret_cast<HDC>(window->dc);
}

int ReleaseDC(HWND handle, HDC dc) {
    compat::WebWindow* window = compat::findWindow(handle);
    if (!window || window->dc == 0 || window->dc != reinterpret_cast<uintptr_t>(dc)) return 0;
    // The number stays in the window, so the context and its pixel format outlive the release and
    // the next GetDC returns it again.
    return 1;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (!descriptor || !windowOfDc(dc)) {
        compat::report("GDI", "ChoosePixelFormat: no device context or descriptor");
        return 0;
    }
    // Both required flags must be present and nothing outside the two sets may be:
    // PFD_DOUBLEBUFFER alone aborts, and so do the required pair plus an unlisted flag.
    if ((descriptor->dwFlags & kRequiredFlags) != kRequiredFlags || (descriptor->dwFlags & ~(kRequiredFlags | kOptionalFlags)))
        unsupported("ChoosePixelFormat", "flags " + std::to_string(descriptor->dwFlags));
    if (descriptor->iPixelType != PFD_TYPE_RGBA) unsupported("ChoosePixelFormat", "a pixel type other than RGBA");
    return 1;  // WebGL's one: 8-bit RGB(A), 24-bit depth, 8-bit stencil
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    compat::WebWindow* window = windowOfDc(dc);
    // 1 is the one format ChoosePixelFormat returns.
    if (!window || format != 1) {
        compat::report("GDI", "SetPixelFormat: no such device context or format");
        return FALSE;
    }
    window->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    compat::WebWindow* window = windowOfDc(dc);
    // pixelFormat is 0 until SetPixelFormat succeeds, so that call must come first.
    if (!window || window->pixelFormat == 0) {
        compat::report("WGL", "wglCreateContext: the device context has no pixel format");
        return nullptr;
    }
    // A second context is possible only after wglDeleteContext has cleared this one.
    if (web().context) {
        compat::report("WGL", "wglCreateContext: the canvas has its context already");
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;  // the page behind never shows through
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;  // as the native window: no multisampling
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // the paused picture stays, and can be read
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    web().context = emscripten_webgl_create_context("#canvas", &attributes);
    // A failed creation may come back negative. It is stored as 0 because the other functions take
    // any nonzero value for an existing context.
    if (web().context <= 0) {
        web().context = 0;
        compat::report("WGL", "wglCreateContext: this browser gives the page no WebGL");
        return nullptr;
    }
    // Callers get a number from a running counter instead of the WebGL handle, so the handle of a
    // deleted context does not match a later one.
    web().contextHandle = web().nextContext++;
    return reinterpret_cast<HGLRC>(web().contextHandle);
}

BOOL wglMakeCurrent(HDC dc, HGLRC handle) {
    // Both null means release. A null device context with a handle falls through to the check
    // below and fails.
    if (!dc && !handle) {
        web().currentDc = 0;
        emscripten_webgl_make_context_current(0);
        vglUseContext(0);
        return TRUE;
    }
    if (!windowOfDc(dc) || !web().context || reinterpret_cast<uintptr_t>(handle) != web().contextHandle) {
        compat::report("WGL", "wglMakeCurrent: no such device context or context");
        return FALSE;
    }
    // The browser's context comes first, then the GL layer's, and only then preparePicture, which
    // makes GL calls and needs both. A failure here leaves currentDc as it was.
    if (emscripten_webgl_make_context_current(web().context) != EMSCRIPTEN_RESULT_SUCCESS) {
        compat::report("WGL", "wglMakeCurrent: the WebGL context cannot be made current");
        return FALSE;
    }
    vglUseContext(static_cast<intptr_t>(web().context));
    web().currentDc = reinterpret_cast<uintptr_t>(dc);
    compat::preparePicture();
    return TRUE;
}

HDC wglGetCurrentDC() { return reinterpret_cast<HDC>(web().currentDc); }

// currentDc alone tells whether the context is current: contextHandle stays set after a release.
HGLRC wglGetCurrentContext() { return web().currentDc ? reinterpret_cast<HGLRC>(web().contextHandle) : nullptr; }

BOOL wglDeleteContext(HGLRC handle) {
    if (!web().context || reinterpret_cast<uintptr_t>(handle) != web().contextHandle) return FALSE;
    // Released before it is destroyed, so neither currentDc nor the GL layer is left pointing at a
    // dead context.
    if (web().currentDc) wglMakeCurrent(nullptr, nullptr);
    emscripten_webgl_destroy_context(web().context);
    web().context = 0;
    web().contextHandle = 0;
    return TRUE;
}

namespace {
// The page's frames follow the display, whatever is asked.
BOOL swapInterval(int) { return TRUE; }
}  // namespace

PROC wglGetProcAddress(LPCSTR name) {
    if (!name) return nullptr;
    // Answered here because the swap interval belongs to the window system side; other names go to
    // the GL layer.
    if (std::string(name) == "wglSwapIntervalEXT") return reinterpret_cast<PROC>(&swapInterval);
    return vglGetProcAddress(name);
}

BOOL SwapBuffers(HDC dc) {
    if (!windowOfDc(dc)) return FALSE;
    // Run at each swap, so a canvas resized since the last frame gets its new bars and scissor
    // before the next one is drawn.
    compat::preparePicture();
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    if (index != VREFRESH) unsupported("GetDeviceCaps", "index " + std::to_string(index));
    (void)dc;
    return 0;  // a page is not told its display's rate
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode && flags != CDS_FULLSCREEN) unsupported("ChangeDisplaySettingsA", "flags " + std::to_string(flags));
    // Only whether mode is null counts: a mode asks the page for full screen, null asks to leave
    // it. The size in it is not used, and success is returned without waiting for the page.
    askFullScreen(mode ? 1 : 0);
    return DISP_CHANGE_SUCCESSFUL;
}

int ShowCursor(BOOL show) {
    // A counter, not a switch: the cursor shows at 0 or above. From 0, two hides give -2, and one
    // show then gives -1, still hidden.
    web().cursorCounter += show ? 1 : -1;
    showPageCursor(web().cursorCounter >= 0 ? 1 : 0);
    return web().cursorCounter;
}
