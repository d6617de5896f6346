/*
 * Routes window messages to the class's handlers: windowProc stores the Window pointer in the OS
 * window while it is being created, reads it back for later messages and looks the handler up in
 * that object's class table.
 */
#include "platform/WindowProc.h"

#include "platform/Window.h"
#include "platform/WindowClass.h"

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* object = nullptr;
    if (message == WM_NCCREATE) {
        object = static_cast<Window*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        // Pointer-sized slot: a 32-bit one would cut the pointer in half.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    } else {
        object = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    }
    MessageHandler handler = nullptr;
    if (object && object->windowClass.table.findHandler(message, handler))
        return handler(window, object, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT onDestroy(HWND, Window*, WPARAM, LPARAM) {
    PostQuitMessage(0);
    return 0;
}

LRESULT onKeyDown(HWND window, Window*, WPARAM wParam, LPARAM) {
    // With no handler in the table, WM_CLOSE reaches DefWindowProcA, which destroys the window and
    // so brings on WM_DESTROY.
    if (wParam == VK_ESCAPE) PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

LRESULT onPaint(HWND, Window*, WPARAM, LPARAM) { return 0; }

LRESULT onEraseBackground(HWND, Window*, WPARAM, LPARAM) { return 1; }
