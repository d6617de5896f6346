#pragma once
// Private to the browser's stand-in (compat/web/): the one window (the page's
// canvas), the key table and the canvas's size; the error path and the
// classes are the native ones (compat/Win32Shared.h). Nothing above
// compat/ includes this.
#include <cstdint>
#include <string>

#include "compat/Win32Shared.h"
#include "compat/wgl.h"

namespace compat {

// The page has one canvas, so there is at most one live window at a time;
// handles are never reused all the same.
struct WebWindow {
    uintptr_t handle = 0;
    WNDPROC proc = nullptr;
    std::string className;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    bool visible = false;
    bool destroying = false;
    uintptr_t dc = 0;
    int pixelFormat = 0;
    int knownWidth = 0;  // the canvas's drawing-buffer size last told to the window
    int knownHeight = 0;
};

// ---- The window (WebWindows.cpp) ----------------------------------------------------
WebWindow* findWindow(HWND window);
WebWindow* liveWindow();  // the window, or null
inline HWND toHwnd(uintptr_t handle) { return reinterpret_cast<HWND>(handle); }

// ---- The canvas (WebCanvas.cpp) -----------------------------------------------------
// The canvas's drawing-buffer size, in device pixels.
void canvasSize(int& width, int& height);
// Starts listening to the page's keys (once); stops for good (the show is
// over and its instance is dropped: nothing of it may stay on the page).
void listenToKeys();
void stopListening();

// ---- Waiting (WebMessages.cpp) --------------------------------------------------
// True while the caller waits for a message (MsgWaitForMultipleObjects
// without a timeout found none): the page then runs no pass until one comes,
// as the native wait would not return before it.
bool waitingForMessage();

// ---- Keys (WebKeys.cpp) ------------------------------------------------------------
// The virtual-key code of a DOM KeyboardEvent.code ("KeyA", "Escape"), 0 for
// keys without one.
WPARAM virtualKeyFromCode(const char* code);

// ---- The drawing (WebWgl.cpp) --------------------------------------------------------
// Before each frame: clears the bars around the picture and scissors drawing
// to the picture, for the canvas's current size.
void preparePicture();

}  // namespace compat
