/*
 * Builds a GL window in dependent steps: OS window, device context, pixel format, rendering
 * context, then full screen. contextReady is set before the first step, so it means there may be
 * something to release, not that creation succeeded. A failed create leaves its partial work for
 * close, which also runs at the next create and in the destructor.
 */
#include "platform/GLWindow.h"

GLWindow::GLWindow(GLWindowClass& windowClass) : Window(windowClass), gl(new GLWindowRecord) {}

GLWindow::~GLWindow() {
    // Runs before the delete because close reads the record.
    close();
    delete gl;
}

bool GLWindow::create(int32_t width, int32_t height, bool fullScreen, const char* title, int32_t colourBits,
                      int32_t alphaBits, int32_t depthBits, int32_t stencilBits) {
    close();
    // Before Window::create, so that getStyles already sees the full-screen flag.
    this->colourBits = colourBits;
    this->alphaBits = alphaBits;
    this->depthBits = depthBits;
    this->stencilBits = stencilBits;
    this->fullScreen = fullScreen;
    // From here on close() has something to release, whatever step fails.
    contextReady = true;
    auto fail = [this] {
        this->fullScreen = false;  // full screen was not entered, so close() must not leave it
        return false;
    };

    if (!Window::create(width, height, title)) return fail();
    gl->dc = GetDC(platform->handle);
    if (!gl->dc) return fail();

    PIXELFORMATDESCRIPTOR& pfd = gl->pixelFormat;
    pfd = PIXELFORMATDESCRIPTOR{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_ACCELERATED;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(colourBits);
    pfd.cAlphaBits = static_cast<BYTE>(alphaBits);
    pfd.cDepthBits = static_cast<BYTE>(depthBits);
    pfd.cStencilBits = static_cast<BYTE>(stencilBits);
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(gl->dc, &pfd);
    // The pixel format must be set before wglCreateContext, which makes a context to suit the
    // device context's format. ChoosePixelFormat returns 0 on failure.
    if (format == 0 || !SetPixelFormat(gl->dc, format, &pfd)) return fail();

    gl->context = wglCreateContext(gl->dc);
    if (!gl->context) return fail();
    // Read before wglMakeCurrent replaces them, so that close can put them back.
    gl->previousDc = wglGetCurrentDC();
    gl->previousContext = wglGetCurrentContext();
    if (!wglMakeCurrent(gl->dc, gl->context)) return fail();
    if (fullScreen) enterFullScreen();
    return true;
}

namespace {

// Covers the display, the picture drawn at width x height and scaled up to
// it; 0 x 0: at the display's own resolution.
void coverDisplayAt(int32_t width, int32_t height, int32_t bitsPerPixel) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(DEVMODEA);
    // Width and height count only when flagged in dmFields; unless both are positive, just the
    // colour depth is requested.
    mode.dmFields = width > 0 && height > 0 ? DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT : DM_BITSPERPEL;
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
}

}  // namespace

void GLWindow::enterFullScreen() {
    // With 24 colour and 8 alpha bits this asks for 32 bits per pixel.
    coverDisplayAt(keepDisplayResolution ? 0 : width, keepDisplayResolution ? 0 : height, colourBits + alphaBits);
    ShowCursor(FALSE);
}

void GLWindow::drawFullScreenAt(int32_t width, int32_t height) {
    // Leaves the cursor alone: ShowCursor keeps a count, and a second FALSE would outweigh the
    // single TRUE in close.
    if (fullScreen) coverDisplayAt(width, height, colourBits + alphaBits);
}

void GLWindow::close() {
    if (!contextReady) return;
    if (fullScreen) {
        // A null mode returns the display to its registry settings.
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    // The context is released from this thread before it is deleted below.
    wglMakeCurrent(nullptr, nullptr);
    if (gl->previousContext) wglMakeCurrent(gl->previousDc, gl->previousContext);
    if (gl->context) wglDeleteContext(gl->context);
    // The device context belongs to the window, so it goes back before destroy.
    if (gl->dc) ReleaseDC(platform->handle, gl->dc);
    destroy();
    *gl = GLWindowRecord{};
    contextReady = false;
}

void GLWindow::swapBuffers() { SwapBuffers(gl->dc); }

void GLWindow::getStyles(DWORD& style, DWORD& exStyle) const {
    Window::getStyles(style, exStyle);
    if (fullScreen) {
        // Replaces the base styles altogether: a popup has no caption or border to show around the
        // picture.
        style = WS_POPUP | WS_VISIBLE;
        exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
    }
}
