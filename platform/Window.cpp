/*
 * Opens and closes one OS window: the constructor registers the class that create needs, create
 * hands the object's address to windowProc, and the destructor takes both down in reverse.
 */
#include "platform/Window.h"

Window::Window(WindowClass& windowClass) : platform(new WindowPlatform), windowClass(windowClass) {
    platform->instance = GetModuleHandleA(nullptr);
    windowClass.registerClass();
}

Window::~Window() {
    // The window goes first: Windows refuses to unregister a class while a window of it still
    // exists.
    destroy();
    windowClass.unregisterClass();
    delete platform;
}

bool Window::create(int32_t width, int32_t height, const char* title) {
    if (created) {
        DestroyWindow(platform->handle);
        created = false;
    }
    this->width = width;
    this->height = height;
    DWORD style = 0;
    DWORD exStyle = 0;
    getStyles(style, exStyle);
    // Grown from client to outer size; left and top can turn negative, hence the differences
    // below.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    platform->handle = CreateWindowExA(exStyle, windowClass.className(), title, style, 0, 0, outer.right - outer.left,
                                       outer.bottom - outer.top, nullptr, nullptr, platform->instance, this);
    if (!platform->handle) return false;
    ShowWindow(platform->handle, SW_SHOW);
    SetForegroundWindow(platform->handle);
    SetActiveWindow(platform->handle);
    SetFocus(platform->handle);
    created = true;
    return true;
}

void Window::destroy() {
    if (!created) return;
    DestroyWindow(platform->handle);
    created = false;
}

void Window::getStyles(DWORD& style, DWORD& exStyle) const {
    style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
}
