// The thread's message queue. SDL events become messages when the queue is
// polled; the quit message waits until everything queued before it is taken.
#include <algorithm>
#include <deque>
#include <string>

#include "compat/Win32Private.h"
#include "signals/Interrupts.h"

namespace {

std::deque<MSG> queue;
bool quitPending = false;
int quitCode = 0;

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    queue.push_back(msg);
}

bool paintQueued(HWND window) {
    for (const MSG& msg : queue)
        if (msg.hwnd == window && msg.message == WM_PAINT) return true;
    return false;
}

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
    for (HWND window : windows) post(window, WM_CLOSE, 0, 0);
    if (windows.empty()) PostQuitMessage(0);
}

void translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        compat::WindowRecord* record = compat::findWindowBySdlId(event.key.windowID);
        WPARAM key = compat::virtualKeyFromScancode(event.key.keysym.scancode);
        if (record && key != 0)
            post(compat::toHwnd(record->handle), event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key,
                 keyData(event.key));
        break;
    }
    case SDL_WINDOWEVENT: {
        compat::WindowRecord* record = compat::findWindowBySdlId(event.window.windowID);
        if (!record) break;
        HWND window = compat::toHwnd(record->handle);
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) post(window, WM_CLOSE, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && !paintQueued(window)) post(window, WM_PAINT, 0, 0);
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // As a window class that redraws on resizing: the new size, then
            // a paint of the whole window.
            const LPARAM size = (static_cast<LPARAM>(event.window.data2 & 0xFFFF) << 16) | (event.window.data1 & 0xFFFF);
            post(window, WM_SIZE, 0, size);
            if (!paintQueued(window)) post(window, WM_PAINT, 0, 0);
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
    static bool asked = false;
    if (asked || interruptSignal() == 0) return;
    asked = true;
    askToClose();
}

void pollEvents() {
    if (!compat::videoStarted()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
    closeOnInterrupt();
}

void checkFilter(const char* call, HWND window, UINT filterMin, UINT filterMax) {
    if (window || filterMin != 0 || filterMax != 0) compat::unsupported(call, "message filters");
}

// The next message without removing it; false when there is none.
bool peekNext(MSG* msg) {
    pollEvents();
    if (!queue.empty()) {
        *msg = queue.front();
        return true;
    }
    if (quitPending) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(quitCode);
        msg->time = GetTickCount();
        return true;
    }
    return false;
}

void removeNext() {
    if (!queue.empty()) queue.pop_front();
    else quitPending = false;
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    checkFilter("PeekMessageA", window, filterMin, filterMax);
    if (removeFlags != PM_NOREMOVE && removeFlags != PM_REMOVE)
        compat::unsupported("PeekMessageA", "remove flags " + std::to_string(removeFlags));
    MSG next;
    if (!peekNext(&next)) return FALSE;
    if (msg) *msg = next;
    if (removeFlags == PM_REMOVE) removeNext();
    return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    checkFilter("GetMessageA", window, filterMin, filterMax);
    MSG next;
    while (!peekNext(&next)) {
        if (!compat::videoStarted()) {
            // Nothing could ever arrive: waiting would hang the thread.
            compat::report("Win32", "GetMessageA: the queue is empty and no window exists");
            if (msg) *msg = MSG{};
            return -1;
        }
        SDL_WaitEventTimeout(nullptr, 10);
    }
    removeNext();
    if (msg) *msg = next;
    return next.message == WM_QUIT ? 0 : 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const void* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
    if (count != 0 || handles || waitAll || wakeMask != QS_ALLINPUT)
        compat::unsupported("MsgWaitForMultipleObjects", "handles or a wake mask other than QS_ALLINPUT");
    const DWORD started = GetTickCount();
    MSG next;
    while (!peekNext(&next)) {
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

BOOL TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP);
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    compat::WindowRecord* record = compat::findWindow(msg->hwnd);
    if (!record) return 0;  // the window went away while its message waited
    return record->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) {
        compat::report("Win32", "PostMessageA: not a window (destroyed or never made)");
        return FALSE;
    }
    post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}
