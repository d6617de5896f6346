// The page's events into the thread's message queue (compat/MessageQueue.h):
// a DOM key becomes WM_KEYDOWN or WM_KEYUP with its virtual-key code, a new
// canvas size WM_SIZE then WM_PAINT. Nothing here can block: the page's
// animation frames take the messages, one pass at a time.
#include <emscripten/html5.h>

#include <string>

#include "compat/MessageQueue.h"
#include "compat/Platform.h"
#include "compat/web/WebPrivate.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

namespace {


// Key data as Windows packs it: repeat count 1, bit 30 set when the key was
// already down, bits 30 and 31 set on release (the page gives no scancode).
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    compat::WebWindow* window = compat::liveWindow();
    const WPARAM key = compat::virtualKeyFromCode(event->code);
    if (!window || key == 0) return EM_FALSE;  // the page's own keys stay the page's
    LPARAM data = 1;
    if (type == EMSCRIPTEN_EVENT_KEYUP) data |= LPARAM{3} << 30;
    else if (event->repeat) data |= LPARAM{1} << 30;
    compat::postMessage(compat::toHwnd(window->handle), type == EMSCRIPTEN_EVENT_KEYUP ? WM_KEYUP : WM_KEYDOWN, key,
                        data);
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
    compat::postMessage(handle, WM_SIZE, 0, (static_cast<LPARAM>(height & 0xFFFF) << 16) | (width & 0xFFFF));
    if (!compat::paintQueued(handle)) compat::postMessage(handle, WM_PAINT, 0, 0);
}

}  // namespace

namespace compat {

void pollEvents() { noticeResize(); }

WNDPROC windowProcedure(HWND handle) {
    WebWindow* record = findWindow(handle);
    return record ? record->proc : nullptr;
}

bool waitingForMessage() {
    MSG next;
    if (web().waiting && peekNext(&next)) web().waiting = false;
    return web().waiting;
}

void stopListening() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    web().listening = true;  // and never again
}

void listenToKeys() {
    if (web().listening) return;
    web().listening = true;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
}

}  // namespace compat

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    compat::checkFilter("GetMessageA", window, filterMin, filterMax);
    MSG next;
    if (!compat::peekNext(&next)) {
        // A page cannot wait: nothing arrives while this call runs.
        compat::report("Win32", "GetMessageA: the queue is empty, and a page cannot wait for it");
        if (msg) *msg = MSG{};
        return -1;
    }
    compat::removeNext();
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
    if (milliseconds == INFINITE && !compat::peekNext(&next)) web().waiting = true;
    return WAIT_OBJECT_0;
}
