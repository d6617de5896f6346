#pragma once
// A window with a pixel format, an OpenGL rendering context that is current
// once it is created, and an optional full screen. close() gives everything
// back and makes the previously current context current again; it is safe at
// any time, any number of times, also after the OS window was closed by the
// user.
#include <cstdint>

#include "compat/wgl.h"
#include "platform/GLWindowClass.h"
#include "platform/Window.h"

struct GLWindowRecord {
    HDC dc = nullptr;
    HDC previousDc = nullptr;
    HGLRC context = nullptr;
    HGLRC previousContext = nullptr;
    PIXELFORMATDESCRIPTOR pixelFormat{};
};

class GLWindow : public Window {
public:
    explicit GLWindow(GLWindowClass& windowClass);
    ~GLWindow() override;

    // Closes what an earlier call built, then opens the window (a client area
    // of width x height), sets the pixel format, makes a rendering context
    // current and, when fullScreen, enters full screen. Returns false at the
    // first step that fails (the reason is in compatLastError()); close()
    // still releases whatever was built.
    bool create(int32_t width, int32_t height, bool fullScreen, const char* title, int32_t colourBits,
                int32_t alphaBits, int32_t depthBits, int32_t stencilBits);
    // Full screen at width x height (or, with keepDisplayResolution, at the
    // display's own resolution), colourBits + alphaBits per pixel; hides the cursor.
    void enterFullScreen();
    // Full screen already, the size the picture is drawn at from now on,
    // scaled up to the screen; 0 x 0: the display's own resolution.
    void drawFullScreenAt(int32_t width, int32_t height);
    void close();
    void swapBuffers();
    void getStyles(DWORD& style, DWORD& exStyle) const override;

    GLWindowRecord* gl;
    bool contextReady = false;
    bool fullScreen = false;
    bool keepDisplayResolution = false;  // full screen asks for no width and height
    int32_t colourBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
};
