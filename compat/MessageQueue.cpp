// The thread's message queue and the calls that only look at it.
#include "compat/MessageQueue.h"

#include <deque>
#include <string>

#include "compat/Platform.h"
#include "compat/Win32Shared.h"

namespace {

// Messages wait in posting order in the platform state, with a pending quit kept beside them as a
// flag and a code. PeekMessageA has peekNext poll for events and copy out the front message, then
// calls removeNext if asked to. DispatchMessageA hands a message to its window's procedure.
compat::MessageQueueState& messages() { return compat::platform().messages; }

}  // namespace

namespace compat {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    messages().queue.push_back(msg);
}

bool paintQueued(HWND window) {
    for (const MSG& msg : messages().queue)
        if (msg.hwnd == window && msg.message == WM_PAINT) return true;
    return false;
}

bool peekNext(MSG* msg) {
    // Polling comes before the queue is tested, so an event that arrives now still goes ahead of a
    // pending quit.
    pollEvents();
    if (!messages().queue.empty()) {
        *msg = messages().queue.front();
        return true;
    }
    if (messages().quitPending) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(messages().quitCode);
        msg->time = GetTickCount();
        return true;
    }
    return false;
}

void removeNext() {
    // Repeats peekNext's test, so nothing may be posted between the two: after a WM_QUIT was
    // given, a new message would be popped in its place and the quit would stay pending.
    if (!messages().queue.empty()) messages().queue.pop_front();
    else messages().quitPending = false;
}

void checkFilter(const char* call, HWND window, UINT filterMin, UINT filterMax) {
    if (window || filterMin != 0 || filterMax != 0) unsupported(call, "message filters");
}

}  // namespace compat

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    compat::checkFilter("PeekMessageA", window, filterMin, filterMax);
    if (removeFlags != PM_NOREMOVE && removeFlags != PM_REMOVE)
        compat::unsupported("PeekMessageA", "remove flags " + std::to_string(removeFlags));
    // peekNext writes through its pointer unconditionally; the local copy lets a caller pass null
    // and still remove the message.
    MSG next;
    if (!compat::peekNext(&next)) return FALSE;
    if (msg) *msg = next;
    if (removeFlags == PM_REMOVE) compat::removeNext();
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP); }

LRESULT DispatchMessageA(const MSG* msg) {
    // WM_QUIT ends here, since peekNext leaves its hwnd null.
    if (!msg || !msg->hwnd) return 0;
    const WNDPROC proc = compat::windowProcedure(msg->hwnd);
    if (!proc) return 0;  // the window went away while its message waited
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) {
        compat::report("Win32", "PostMessageA: not a window (destroyed or never made)");
        return FALSE;
    }
    compat::postMessage(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // Quits don't accumulate: codes 1 then 2, with no peek between, give one WM_QUIT with wParam
    // 2.
    messages().quitPending = true;
    messages().quitCode = exitCode;
}
