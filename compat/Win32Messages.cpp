// SDL events into the thread's message queue (compat/MessageQueue.h) when it
// is polled, and the waits for it.
#include <algorithm>
#include <string>

#include "compat/MessageQueue.h"
#include "compat/Platform.h"
#include "compat/Win32Private.h"
#include "signals/Interrupts.h"

namespace {

// Key data as Windows packs it: repeat count 1, scancode in bits 16-23, bit 30
// set when the key was already down, bits 30 and 31 set on release.
LPARAM keyData(const SDL_KeyboardEvent& key) {
    LPARAM data = 1 | (static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16);
    if (key.type == SDL_KEYUP) data |= LPARAM{3} << 30;
    else if (key.repeat) data |= LPARAM{1} << 30;
    return data;
}

// Ctrl-C, SIGTERM, SIGHUP, the session ending: every window is asked to close.
void askToClose() {
    auto windows = compat::liveWindows();
    for (HWND window : windows) compat::postMessage(window, WM_CLOSE, 0, 0);
    if (windows.empty()) PostQuitMessage(0);
}

// Shift as the window last heard of it (compat::WindowsState::shiftPosted).
// A Wayland compositor may send Shift as modifier state alone, with no key of
// its own (a virtual keyboard, Shift held as focus came): the key event
// carries the state, and Shift's own message is posted before it when the
// two differ.
bool& shiftPosted() { return compat::platform().windows.shiftPosted; }

void postShiftState(HWND window, const SDL_KeyboardEvent& key) {
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    if (shift == shiftPosted()) return;
    shiftPosted() = shift;
    LPARAM data = 1 | (LPARAM{SDL_SCANCODE_LSHIFT} << 16);
    if (!shift) data |= LPARAM{3} << 30;
    compat::postMessage(window, shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, data);
}

void translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        compat::WindowRecord* record = compat::findWindowBySdlId(event.key.windowID);
        WPARAM key = compat::virtualKeyFromScancode(event.key.keysym.scancode);
        if (!record || key == 0) break;
        const HWND window = compat::toHwnd(record->handle);
        if (key == VK_SHIFT) shiftPosted() = event.type == SDL_KEYDOWN;
        else postShiftState(window, event.key);
        compat::postMessage(window, event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key, keyData(event.key));
        break;
    }
    case SDL_WINDOWEVENT: {
        compat::WindowRecord* record = compat::findWindowBySdlId(event.window.windowID);
        if (!record) break;
        HWND window = compat::toHwnd(record->handle);
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) compat::postMessage(window, WM_CLOSE, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && !compat::paintQueued(window))
            compat::postMessage(window, WM_PAINT, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // As a window class that redraws on resizing: the new size, then
            // a paint of the whole window.
            const LPARAM size = (static_cast<LPARAM>(event.window.data2 & 0xFFFF) << 16) | (event.window.data1 & 0xFFFF);
            compat::postMessage(window, WM_SIZE, 0, size);
            if (!compat::paintQueued(window)) compat::postMessage(window, WM_PAINT, 0, 0);
        }
        break;
    }
    case SDL_QUIT:
        askToClose();
        break;
    default:
        break;
    }
}

// The program's handlers (signals/ catchInterrupts), installed before SDL
// starts, keep SDL's own off the signals; a recorded one is a close request,
// after the events that came before it, and only once.
void closeOnInterrupt() {
    bool& asked = compat::platform().windows.closeAsked;
    if (asked || interruptSignal() == 0) return;
    asked = true;
    askToClose();
}



}  // namespace

namespace compat {

void pollEvents() {
    if (!videoStarted()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
    closeOnInterrupt();
}

WNDPROC windowProcedure(HWND window) {
    WindowRecord* record = findWindow(window);
    return record ? record->proc : nullptr;
}

}  // namespace compat

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    compat::checkFilter("GetMessageA", window, filterMin, filterMax);
    MSG next;
    while (!compat::peekNext(&next)) {
        if (!compat::videoStarted()) {
            // Nothing could ever arrive: waiting would hang the thread.
            compat::report("Win32", "GetMessageA: the queue is empty and no window exists");
            if (msg) *msg = MSG{};
            return -1;
        }
        SDL_WaitEventTimeout(nullptr, 10);
    }
    compat::removeNext();
    if (msg) *msg = next;
    return next.message == WM_QUIT ? 0 : 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const void* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
    if (count != 0 || handles || waitAll || wakeMask != QS_ALLINPUT)
        compat::unsupported("MsgWaitForMultipleObjects", "handles or a wake mask other than QS_ALLINPUT");
    const DWORD started = GetTickCount();
    MSG next;
    while (!compat::peekNext(&next)) {
        if (!compat::videoStarted()) {
            compat::report("Win32", "MsgWaitForMultipleObjects: the queue is empty and no window exists");
            return WAIT_FAILED;
        }
        const DWORD waited = GetTickCount() - started;
        if (milliseconds != INFINITE && waited >= milliseconds) return WAIT_TIMEOUT;
        // Short slices, as in GetMessageA: a signal only sets SDL's flag,
        // which the next look at the queue turns into messages.
        const DWORD slice = milliseconds == INFINITE ? 10 : std::min<DWORD>(10, milliseconds - waited);
        SDL_WaitEventTimeout(nullptr, static_cast<int>(slice));
    }
    return WAIT_OBJECT_0;
}

