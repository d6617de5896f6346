#pragma once
// One top-level OS window made from a WindowClass. The object's address is
// the creation parameter, so windowProc finds the object for every message.
#include <cstdint>

#include "compat/win32.h"
#include "platform/WindowClass.h"

struct WindowPlatform {
    HINSTANCE instance = nullptr;
    HWND handle = nullptr;
};

class Window {
public:
    // Registers the class (once), so it exists before any OS window.
    explicit Window(WindowClass& windowClass);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with a client area of width x height at the screen's
    // top-left corner and gives it the input focus; an existing window is
    // destroyed first. False when no OS window could be made (the reason is in
    // compatLastError()).
    bool create(int32_t width, int32_t height, const char* title);
    // Destroys the OS window if the object has one. Harmless when the window
    // was already destroyed behind the object's back.
    void destroy();
    // The window styles to create with (style, extended style).
    virtual void getStyles(DWORD& style, DWORD& exStyle) const;

    HWND handle() const { return platform->handle; }

    WindowPlatform* platform;
    bool created = false;
    int32_t width = 0;
    int32_t height = 0;
    WindowClass& windowClass;  // not owned; must outlive the window
};
