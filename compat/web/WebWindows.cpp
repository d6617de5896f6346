// The page's one window: the canvas. Creation and destruction, the user-data
// slot, showing and focus (the canvas is always shown), the title (the status
// line under the canvas) and the default window procedure. The frame a
// window's style asks for has no pixels in a page: the client area is the
// whole window.
#include <emscripten.h>

#include <memory>
#include <string>

#include "compat/Platform.h"
#include "compat/WindowLimit.h"
#include "compat/web/WebPrivate.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

namespace {

using compat::unsupported;
using compat::WebWindow;


constexpr DWORD kSupportedStyles = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_POPUP;
constexpr DWORD kSupportedExStyles = WS_EX_TOPMOST | WS_EX_WINDOWEDGE | WS_EX_APPWINDOW;

// Any bit outside the supported masks ends the program through unsupported, which names just the
// offending bits. WS_CHILD, for instance, is not accepted.
void checkStyles(const char* call, DWORD style, DWORD exStyle) {
    if (style & ~kSupportedStyles) unsupported(call, "window style bits " + std::to_string(style & ~kSupportedStyles));
    if (exStyle & ~kSupportedExStyles)
        unsupported(call, "extended style bits " + std::to_string(exStyle & ~kSupportedExStyles));
}

// Leaves the reason for compatLastError and returns null, which each caller turns into its own
// failure value. A window in its WM_DESTROY is still found, so its procedure can go on using the
// handle.
WebWindow* mustFind(const char* call, HWND handle) {
    WebWindow* record = compat::findWindow(handle);
    if (!record) compat::report("Win32", std::string(call) + ": not a window (destroyed or never made)");
    return record;
}

EM_JS(void, showStatusLine, (const char* text), {
    if (Module.veltaStatus) Module.veltaStatus(UTF8ToString(text));
});

}  // namespace

namespace compat {

// Finds the window even while it is being destroyed; use liveWindow where that must not count. A
// null handle finds nothing.
WebWindow* findWindow(HWND handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    return value != 0 && web().window && web().window->handle == value ? web().window.get() : nullptr;
}

WebWindow* liveWindow() { return web().window && !web().window->destroying ? web().window.get() : nullptr; }

// A window being destroyed no longer counts, so during its WM_DESTROY the class already has none.
bool classHasWindows(const char* className) {
    const WebWindow* live = liveWindow();
    return live && live->className == className;
}

}  // namespace compat

void compatLargestWindow(int& width, int& height) {
    // The canvas is whatever size its box has; a chosen size is drawn and
    // letterboxed into it.
    width = 1 << 14;
    height = 1 << 14;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    checkStyles("AdjustWindowRectEx", style, exStyle);
    if (menu) unsupported("AdjustWindowRectEx", "a menu bar");
    // The rectangle stays as it is: with no frame, a client area of 640 x 480 needs a window of
    // 640 x 480.
    return rect ? TRUE : FALSE;
}

// The position and size arguments are ignored, since the canvas decides. The procedure gets
// WM_NCCREATE and then WM_CREATE before the handle is returned, and may refuse at either.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int, int, int, int,
                     HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    checkStyles("CreateWindowExA", style, exStyle);
    if (parent) unsupported("CreateWindowExA", "a parent window");
    if (menu) unsupported("CreateWindowExA", "a menu");
    WNDPROC proc = className ? compat::classProcedure(className) : nullptr;
    if (!proc) {
        compat::report("Win32", std::string("CreateWindowExA: no window class \"") + (className ? className : "") + "\"");
        return nullptr;
    }
    // The slot is freed only at the end of DestroyWindow, so a window made from inside WM_DESTROY
    // is refused too.
    if (web().window) {
        compat::report("Win32", "CreateWindowExA: the page has one canvas, and it has a window already");
        return nullptr;
    }
    // The record is complete before the first message, because the procedure may already use the
    // handle in WM_NCCREATE, for example to store its user data.
    web().window = std::make_unique<WebWindow>();
    web().window->handle = web().nextHandle++;
    web().window->proc = proc;
    web().window->className = className;
    web().window->title = windowName ? windowName : "";
    web().window->style = style;
    web().window->exStyle = exStyle;
    web().window->visible = (style & WS_VISIBLE) != 0;
    // The starting size counts as told, so noticeResize posts WM_SIZE only once the canvas differs
    // from it.
    compat::canvasSize(web().window->knownWidth, web().window->knownHeight);
    const HWND handle = compat::toHwnd(web().window->handle);

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    create.cx = web().window->knownWidth;
    create.cy = web().window->knownHeight;
    // A zero answer refuses the window. The record is dropped directly, so the procedure gets no
    // WM_DESTROY for it.
    if (!proc(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        web().window.reset();
        compat::report("Win32", "CreateWindowExA: WM_NCCREATE refused the window");
        return nullptr;
    }
    if (proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // From WM_CREATE on, the procedure may hold resources, so the refusal goes through
        // DestroyWindow and its WM_DESTROY. The report comes afterwards to remain the latest
        // reason even if DestroyWindow reports one.
        DestroyWindow(handle);
        compat::report("Win32", "CreateWindowExA: WM_CREATE refused the window");
        return nullptr;
    }
    // Keys are listened to only once the window has been accepted.
    compat::listenToKeys();
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    WebWindow* record = mustFind("DestroyWindow", handle);
    // A DestroyWindow called again from within WM_DESTROY stops here instead of recursing.
    if (!record || record->destroying) return FALSE;
    // Set before the message: from here liveWindow returns null, so keys and size changes are no
    // longer posted, while the handle still works for the procedure.
    record->destroying = true;
    record->proc(handle, WM_DESTROY, 0, 0);
    // Frees the record, so a WebWindow pointer kept from earlier is invalid afterwards.
    web().window.reset();
    return TRUE;
}

// False already during WM_DESTROY, although findWindow still finds the handle then.
BOOL IsWindow(HWND handle) { return compat::liveWindow() && compat::findWindow(handle) ? TRUE : FALSE; }

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    if (index != GWLP_USERDATA) unsupported("SetWindowLongPtrA", "index " + std::to_string(index));
    WebWindow* record = mustFind("SetWindowLongPtrA", handle);
    // 0 can mean no window or a previous value of 0; only the first leaves a report.
    if (!record) return 0;
    const LONG_PTR old = record->userData;
    record->userData = value;
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
    if (index != GWLP_USERDATA) unsupported("GetWindowLongPtrA", "index " + std::to_string(index));
    WebWindow* record = mustFind("GetWindowLongPtrA", handle);
    return record ? record->userData : 0;
}

BOOL ShowWindow(HWND handle, int command) {
    if (command != SW_SHOW && command != SW_HIDE) unsupported("ShowWindow", "command " + std::to_string(command));
    WebWindow* record = mustFind("ShowWindow", handle);
    if (!record) return FALSE;
    const BOOL was = record->visible ? TRUE : FALSE;
    // Only the flag changes, the canvas stays on the page. The result is the earlier visibility,
    // not success.
    record->visible = command == SW_SHOW;
    return was;
}

// This and the two calls below only check the handle; no focus moves in the page.
BOOL SetForegroundWindow(HWND handle) { return mustFind("SetForegroundWindow", handle) ? TRUE : FALSE; }

HWND SetActiveWindow(HWND handle) { return mustFind("SetActiveWindow", handle) ? handle : nullptr; }

HWND SetFocus(HWND handle) { return mustFind("SetFocus", handle) ? handle : nullptr; }

BOOL GetClientRect(HWND handle, RECT* rect) {
    WebWindow* record = mustFind("GetClientRect", handle);
    if (!record || !rect) return FALSE;
    int width = 0, height = 0;
    // Measured now, so it can be ahead of the last WM_SIZE the window received.
    compat::canvasSize(width, height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    WebWindow* record = mustFind("SetWindowTextA", handle);
    if (!record) return FALSE;
    record->title = text ? text : "";
    showStatusLine(record->title.c_str());
    return TRUE;
}

int GetWindowTextA(HWND handle, char* text, int size) {
    WebWindow* record = mustFind("GetWindowTextA", handle);
    if (!record || !text || size <= 0) return 0;
    // One place is kept for the terminator: "Window" with size 4 gives "Win" and returns 3.
    // string::copy adds no terminator itself.
    const int count = std::min(size - 1, static_cast<int>(record->title.size()));
    record->title.copy(text, static_cast<size_t>(count));
    text[count] = '\0';
    return count;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(handle);
    // CreateWindowExA takes 0 for a refusal, so a procedure that passes WM_NCCREATE on to here
    // needs this TRUE.
    if (message == WM_NCCREATE) return TRUE;
    return 0;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WebWindow* record = mustFind("SendMessageA", handle);
    // Calls the procedure at once, past the message queue. The message may destroy the window, so
    // record must not be used after the call.
    return record ? record->proc(handle, message, wParam, lParam) : 0;
}
