#pragma once
// The one window procedure of every velta window class and the handlers the
// classes install.
#include "compat/win32.h"

class Window;

// Binds the window object (the creation parameter) to the OS window at
// WM_NCCREATE, then sends each message to the handler in the object's class
// table; a handler's result is the message's result. Messages without a
// handler, or before the object is bound, go to DefWindowProcA.
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_DESTROY: posts the quit message (exit code 0); 0.
LRESULT onDestroy(HWND window, Window* object, WPARAM wParam, LPARAM lParam);
// WM_KEYDOWN: Escape posts WM_CLOSE to the window; 0 for every key.
LRESULT onKeyDown(HWND window, Window* object, WPARAM wParam, LPARAM lParam);
// WM_PAINT: nothing to do, the frame loop redraws anyway; 0.
LRESULT onPaint(HWND window, Window* object, WPARAM wParam, LPARAM lParam);
// WM_ERASEBKGND: 1, so the background is never painted over the picture.
LRESULT onEraseBackground(HWND window, Window* object, WPARAM wParam, LPARAM lParam);
