// The thread's message queue, fed by the page: a DOM key becomes WM_KEYDOWN
// or WM_KEYUP with its virtual-key code, a new canvas size WM_SIZE then
// WM_PAINT. Nothing here can block: the page's animation frames take the
// messages, one pass at a time, so a wait returns at once.
#include <emscripten/html5.h>

#include <deque>
#include <string>

#include "compat/web/WebPrivate.h"

namespace {

std::deque<MSG> queue;
bool quitPending = false;
int quitCode = 0;
bool listening = false;
bool waiting = false;  // a wait without a timeout is pending (see waitingForMessage)

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    queue.push_back(msg);
    waiting = false;
}

bool paintQueued(HWND window) {
    for (const MSG& msg : queue)
        if (msg.hwnd == window && msg.message == WM_PAINT) return true;
    return false;
}

// Key data as Windows packs it: repeat count 1, bit 30 set when the key was
// already down, bits 30 and 31 set on release (the page gives no scancode).
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    compat::WebWindow* window = compat::liveWindow();
    const WPARAM key = compat::virtualKeyFromCode(event->code);
    if (!window || key == 0) return EM_FALSE;  // the page's own keys stay the page's
    LPARAM data = 1;
    if (type == EMSCRIPTEN_EVENT_KEYUP) data |= LPARAM{3} << 30;
    else if (event->repeat) data |= LPARAM{1} << 30;
    post(compat::toHwnd(window->handle), type == EMSCRIPTEN_EVENT_KEYUP ? WM_KEYUP : WM_KEYDOWN, key, data);
    return EM_TRUE;  // Space and the arrows do not scroll the page
}

// The canvas's box changed (the page was resized, full screen entered or
// left): as a window class that redraws on resizing, the new size, then a
// paint of the whole window.
void noticeResize() {
    compat::WebWindow* window = compat::liveWindow();
    if (!window) return;
    int width = 0, height = 0;
    compat::canvasSize(width, height);
    if (width == window->knownWidth && height == window->knownHeight) return;
    window->knownWidth = width;
    window->knownHeight = height;
    const HWND handle = compat::toHwnd(window->handle);
    post(handle, WM_SIZE, 0, (static_cast<LPARAM>(height & 0xFFFF) << 16) | (width & 0xFFFF));
    if (!paintQueued(handle)) post(handle, WM_PAINT, 0, 0);
}

void checkFilter(const char* call, HWND window, UINT filterMin, UINT filterMax) {
    if (window || filterMin != 0 || filterMax != 0) compat::unsupported(call, "message filters");
}

bool peekNext(MSG* msg) {
    noticeResize();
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

namespace compat {

bool waitingForMessage() {
    MSG next;
    if (waiting && peekNext(&next)) waiting = false;
    return waiting;
}

void listenToKeys() {
    if (listening) return;
    listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
}

}  // namespace compat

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
    if (!peekNext(&next)) {
        // A page cannot wait: nothing arrives while this call runs.
        compat::report("Win32", "GetMessageA: the queue is empty, and a page cannot wait for it");
        if (msg) *msg = MSG{};
        return -1;
    }
    removeNext();
    if (msg) *msg = next;
    return next.message == WM_QUIT ? 0 : 1;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const void* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
    if (count != 0 || handles || waitAll || wakeMask != QS_ALLINPUT)
        compat::unsupported("MsgWaitForMultipleObjects", "handles or a wake mask other than QS_ALLINPUT");
    // A page cannot wait here: it ends at once as if a message had come (a
    // caller that loops on WAIT_TIMEOUT would never give the page its frame
    // back). Without a timeout the page itself waits: it runs no further
    // pass until a message is queued.
    MSG next;
    if (milliseconds == INFINITE && !peekNext(&next)) waiting = true;
    return WAIT_OBJECT_0;
}

BOOL TranslateMessage(const MSG* msg) { return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP); }

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    compat::WebWindow* record = compat::findWindow(msg->hwnd);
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
