// Windows: creation and destruction over SDL, the user-data slot, showing and
// focus, and the default window procedure.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using compat::WindowRecord;
using compat::unsupported;

// The window list, the handle counter, the active window and the video flag sit in the platform
// object, so the calls below all work on one shared state.
compat::WindowsState& state() { return compat::platform().windows; }
std::vector<std::unique_ptr<WindowRecord>>& windows() { return state().records; }

constexpr DWORD kSupportedStyles = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_POPUP;
constexpr DWORD kSupportedExStyles = WS_EX_TOPMOST | WS_EX_WINDOWEDGE | WS_EX_APPWINDOW;

// One fixed frame: 8-pixel sizing borders, a 23-pixel caption.
constexpr LONG kBorder = 8;
constexpr LONG kCaption = 23;

void checkStyles(const char* call, DWORD style, DWORD exStyle) {
    if (style & ~kSupportedStyles) unsupported(call, "window style bits " + std::to_string(style & ~kSupportedStyles));
    if (exStyle & ~kSupportedExStyles)
        unsupported(call, "extended style bits " + std::to_string(exStyle & ~kSupportedExStyles));
}

// Lookup for calls that need an existing window: an unknown handle is reported under the call's
// name and the caller returns its own failure value. A window in the middle of DestroyWindow is
// still found.
WindowRecord* mustFind(const char* call, HWND window) {
    WindowRecord* record = compat::findWindow(window);
    if (!record) compat::report("Win32", std::string(call) + ": not a window (destroyed or never made)");
    return record;
}

}  // namespace

namespace compat {

// The flag is set only after a successful start, so a failed start is tried again by the next
// call. startVisibleVideo reports its own failure; the hidden path has to do so here.
bool ensureVideo() {
    if (state().videoStarted) return true;
    // Our own close path handles the last window; SDL must not add a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (windowsStayHidden()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            report("SDL", std::string("cannot start video: ") + SDL_GetError());
            return false;
        }
    } else if (!compat::startVisibleVideo()) {
        return false;
    }
    state().videoStarted = true;
    return true;
}

bool videoStarted() { return state().videoStarted; }

// Records being destroyed are found too, which lets a procedure still reach its user data while it
// handles WM_DESTROY. Callers that must exclude them test `destroying` themselves.
WindowRecord* findWindow(HWND window) {
    uintptr_t handle = reinterpret_cast<uintptr_t>(window);
    if (handle == 0) return nullptr;
    for (auto& record : windows())
        if (record->handle == handle) return record.get();
    return nullptr;
}

WindowRecord* findWindowBySdlId(uint32_t sdlWindowId) {
    for (auto& record : windows())
        if (record->sdl && SDL_GetWindowID(record->sdl) == sdlWindowId) return record.get();
    return nullptr;
}

WindowRecord* findWindowBySdl(SDL_Window* window) {
    if (!window) return nullptr;
    for (auto& record : windows())
        if (record->sdl == window) return record.get();
    return nullptr;
}

// A window stops counting as soon as its destruction begins, even though its record is still in
// the list while WM_DESTROY is handled.
bool classHasWindows(const char* className) {
    for (auto& record : windows())
        if (!record->destroying && record->className == className) return true;
    return false;
}

std::vector<HWND> liveWindows() {
    std::vector<HWND> result;
    for (auto& record : windows())
        if (!record->destroying) result.push_back(toHwnd(record->handle));
    return result;
}

}  // namespace compat

// Grows a client rectangle to the outer window rectangle. With WS_OVERLAPPEDWINDOW, {0, 0, 640,
// 480} becomes {-8, -31, 648, 488}: 8 on each side and 23 more on top. A popup has no frame, so
// its rectangle stays as it is.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    checkStyles("AdjustWindowRectEx", style, exStyle);
    if (menu) unsupported("AdjustWindowRectEx", "a menu bar");
    if (!rect) return FALSE;
    if (style & WS_POPUP) return TRUE;
    if (style & WS_THICKFRAME) {
        rect->left -= kBorder;
        rect->right += kBorder;
        rect->top -= kBorder;
        rect->bottom += kBorder;
    }
    // WS_CAPTION is made of two bits, so the whole mask is compared; a style with just one of them
    // gets no caption.
    if ((style & WS_CAPTION) == WS_CAPTION) rect->top -= kCaption;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    checkStyles("CreateWindowExA", style, exStyle);
    if (parent) unsupported("CreateWindowExA", "a parent window");
    if (menu) unsupported("CreateWindowExA", "a menu");
    WNDPROC proc = className ? compat::classProcedure(className) : nullptr;
    if (!proc) {
        compat::report("Win32", std::string("CreateWindowExA: no window class \"") + (className ? className : "") + "\"");
        return nullptr;
    }
    // Adjusting an empty rectangle leaves the frame's own thickness, which is taken off the outer
    // size to get the client size SDL wants. For WS_OVERLAPPEDWINDOW that is 16 by 39, so a 656 x
    // 519 window has a 640 x 480 client area.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int clientWidth = width - (frame.right - frame.left);
    int clientHeight = height - (frame.bottom - frame.top);
    if (clientWidth <= 0 || clientHeight <= 0) {
        compat::report("Win32", "CreateWindowExA: the window has no client area");
        return nullptr;
    }
    if (!compat::ensureVideo()) return nullptr;

    auto record = std::make_unique<WindowRecord>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
    else if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // The visual is fixed when an X11 window is made: start with velta's own
    // format; SetPixelFormat remakes the window for any other.
    const compat::VisualAttributes& visual = record->visual;
    compat::requestVisual(visual);
    record->sdl = SDL_CreateWindow(windowName ? windowName : "", x, y, clientWidth, clientHeight, flags);
    if (!record->sdl) {
        compat::report("SDL", std::string("cannot create window: ") + SDL_GetError());
        return nullptr;
    }
    // The counter moves on by 16 for each window and a destroyed window's number is not handed out
    // again here, so a stale handle does not match a newer window.
    record->handle = state().nextHandle;
    state().nextHandle += 0x10;
    record->proc = proc;
    record->className = className;
    record->style = style;
    record->exStyle = exStyle;
    record->clientWidth = clientWidth;
    record->clientHeight = clientHeight;
    record->knownDrawableWidth = clientWidth;
    record->knownDrawableHeight = clientHeight;
    HWND window = compat::toHwnd(record->handle);
    // The record joins the list before the first message, because the procedure may already call
    // SetWindowLongPtrA or GetClientRect on the handle. `record` is empty after the move; from
    // here on the window is reached through its handle.
    windows().push_back(std::move(record));

    // Lives on this stack frame, so the procedure may read it only while it handles the two
    // creation messages. cx and cy carry the outer size, frame included.
    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // Zero refuses the window, which then goes without a WM_DESTROY. It is looked up again because
    // the procedure may have destroyed it already.
    if (!proc(window, WM_NCCREATE, 0, createParam)) {
        compat::report("Win32", "CreateWindowExA: the window procedure refused WM_NCCREATE");
        compat::WindowRecord* failed = compat::findWindow(window);
        if (failed) {
            SDL_DestroyWindow(failed->sdl);
            auto& list = windows();
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.get() == failed; }), list.end());
        }
        return nullptr;
    }
    // Here -1 is the refusal, and the window goes through DestroyWindow, so the procedure does get
    // WM_DESTROY. Reporting afterwards keeps this the latest failure.
    if (proc(window, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(window);
        compat::report("Win32", "CreateWindowExA: the window procedure refused WM_CREATE");
        return nullptr;
    }
    // SDL made the window hidden, so nothing is shown until the procedure has accepted both
    // messages.
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* record = mustFind("DestroyWindow", window);
    if (!record || record->destroying) return FALSE;
    // Set before the message goes out, so a DestroyWindow called from within WM_DESTROY returns
    // FALSE instead of tearing the window down twice.
    record->destroying = true;
    record->proc(window, WM_DESTROY, 0, 0);
    // The graphics state goes while the SDL window still exists. Erasing the record comes last,
    // since that frees what `record` points to.
    compat::forgetWindowGraphics(*record);
    SDL_DestroyWindow(record->sdl);
    if (state().activeWindow == window) state().activeWindow = nullptr;
    auto& list = windows();
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.get() == record; }), list.end());
    return TRUE;
}

// Asks findWindow directly, so an unknown handle is a plain FALSE and not a reported failure.
BOOL IsWindow(HWND window) {
    WindowRecord* record = compat::findWindow(window);
    return record && !record->destroying;
}

// Returns the value replaced. 0 is ambiguous: it may be the slot's initial value or an unknown
// window.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    if (index != GWLP_USERDATA) unsupported("SetWindowLongPtrA", "slot " + std::to_string(index));
    WindowRecord* record = mustFind("SetWindowLongPtrA", window);
    if (!record) return 0;
    LONG_PTR old = record->userData;
    record->userData = value;
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    if (index != GWLP_USERDATA) unsupported("GetWindowLongPtrA", "slot " + std::to_string(index));
    WindowRecord* record = mustFind("GetWindowLongPtrA", window);
    return record ? record->userData : 0;
}

// The result is whether the window was visible before, not whether the call worked: showing a
// hidden window returns FALSE.
BOOL ShowWindow(HWND window, int command) {
    if (command != SW_SHOW && command != SW_HIDE) unsupported("ShowWindow", "command " + std::to_string(command));
    WindowRecord* record = mustFind("ShowWindow", window);
    if (!record) return FALSE;
    BOOL wasVisible = record->visible;
    // Capture renders for no one: the window records the state but stays unmapped.
    if (command == SW_HIDE) SDL_HideWindow(record->sdl);
    else if (!compat::windowsStayHidden()) SDL_ShowWindow(record->sdl);
    record->visible = command == SW_SHOW;
    return wasVisible;
}

BOOL SetForegroundWindow(HWND window) {
    WindowRecord* record = mustFind("SetForegroundWindow", window);
    if (!record) return FALSE;
    SDL_RaiseWindow(record->sdl);
    return TRUE;
}

HWND SetActiveWindow(HWND window) {
    WindowRecord* record = mustFind("SetActiveWindow", window);
    if (!record) return nullptr;
    HWND previous = state().activeWindow;
    state().activeWindow = window;
    SDL_RaiseWindow(record->sdl);
    return previous;
}

HWND SetFocus(HWND window) {
    WindowRecord* record = mustFind("SetFocus", window);
    if (!record) return nullptr;
    // Read before the focus moves, or the previous holder would be lost. The result is null when
    // no window of ours had the focus.
    SDL_Window* focused = SDL_GetKeyboardFocus();
    WindowRecord* previous = compat::findWindowBySdl(focused);
    SDL_SetWindowInputFocus(record->sdl);
    return previous ? compat::toHwnd(previous->handle) : nullptr;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowRecord* record = mustFind("GetClientRect", window);
    if (!record || !rect) return FALSE;
    int width = 0, height = 0;
    // Asks SDL for the current size; the record's clientWidth and clientHeight keep the size at
    // creation.
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // CreateWindowExA needs a nonzero answer here, while the 0 of the default case lets WM_CREATE
    // through.
    case WM_NCCREATE:
        return TRUE;
    default:
        return 0;
    }
}

// Runs the procedure directly and returns its answer; no message queue is involved.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = mustFind("SendMessageA", window);
    return record ? record->proc(window, message, wParam, lParam) : 0;
}
