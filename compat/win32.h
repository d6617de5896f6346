#pragma once
// The part of the Win32 interface that velta calls — window classes, windows,
// the message queue, the message box, the tick count — declared here by us and
// implemented over SDL2. Code above compat/ reads as it would on Windows.
//
// Contract
//   Classes    RegisterClassA / UnregisterClassA keep a registry by name;
//              registering a registered name fails (0), re-registering after
//              unregistering works.
//   Windows    CreateWindowExA opens an SDL window whose client area is the
//              asked outer size minus the frame that AdjustWindowRectEx adds,
//              at (x, y); it sends WM_NCCREATE (lpCreateParams in the
//              CREATESTRUCTA) then WM_CREATE to the class procedure before it
//              returns. Styles: WS_OVERLAPPEDWINDOW parts (decorated,
//              resizable), WS_POPUP (borderless), WS_VISIBLE; extended styles
//              WS_EX_APPWINDOW, WS_EX_WINDOWEDGE, WS_EX_TOPMOST (always on top).
//              Handles are never reused: a destroyed window's handle stays
//              invalid, and every call given it fails and does nothing.
//   User data  one pointer-sized slot per window (GWLP_USERDATA).
//   Messages   one FIFO queue for the thread. SDL events are translated into
//              it when it is polled: key down/up -> WM_KEYDOWN/WM_KEYUP with
//              virtual-key codes, close button -> WM_CLOSE, expose ->
//              WM_PAINT, a new size -> WM_SIZE (lParam: client width in the
//              low word, height in the high one) then WM_PAINT, SDL_QUIT (Ctrl-C, SIGTERM) -> WM_CLOSE to every
//              window (the quit message when there is none). The quit message
//              is taken once the queue is empty, so messages posted before it
//              come first. GetMessageA blocks and returns 0 for the quit
//              message; with nothing queued and no window ever made it returns
//              -1 instead of waiting forever. MsgWaitForMultipleObjects (no
//              handles: the queue alone) returns at once while a message is
//              queued, else when one comes or the time is up. TranslateMessage
//              makes no character messages.
//   Default    DefWindowProcA: WM_CLOSE destroys the window, WM_NCCREATE
//              yields TRUE, anything else 0.
//   Box        MessageBoxA(MB_YESNO): Return answers Yes, Escape No, closing
//              the box No; 0 (reported) when no box can be shown.
//   Time       GetTickCount: milliseconds since SDL started, unsigned 32-bit,
//              wrapping like the original.
//   Failures   calls fail by their result (0, FALSE, NULL) and leave a
//              one-line reason naming the subsystem in compatLastError().
//              An argument this stand-in does not implement (an unknown style
//              bit, a message filter, ...) is a programming error: the call
//              names itself and the argument on stderr and aborts.
#include <cstdint>

// ---- Basic types --------------------------------------------------------------
using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using ATOM = uint16_t;
using LONG_PTR = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPCSTR = const char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HMENU__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HMENU = HMENU__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// ---- Constants ----------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_USER = 0x0400;

constexpr UINT CS_OWNDC = 0x0020;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int GWLP_USERDATA = -21;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD QS_ALLINPUT = 0x04FF;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT MB_YESNO = 0x00000004;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;  // Page Up
constexpr WPARAM VK_NEXT = 0x22;   // Page Down
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F12 = 0x7B;
constexpr WPARAM VK_OEM_COMMA = 0xBC;   // , on any keyboard
constexpr WPARAM VK_OEM_PERIOD = 0xBE;  // . on any keyboard
constexpr WPARAM VK_OEM_4 = 0xDB;  // [ on a US keyboard
constexpr WPARAM VK_OEM_6 = 0xDD;  // ] on a US keyboard

constexpr int COLOR_MENU = 4;

// Resource identifiers of the stock icon and cursor (integer "names").
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(uintptr_t{32512});
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(uintptr_t{32512});

// ---- Module, icon, cursor: opaque non-null handles ------------------------------
HINSTANCE GetModuleHandleA(LPCSTR moduleName);  // only NULL (this program) is supported
HICON LoadIconA(HINSTANCE instance, LPCSTR name);        // only (NULL, IDI_APPLICATION)
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);    // only (NULL, IDC_ARROW)

// ---- Classes and windows --------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);  // returns the old value
LONG_PTR GetWindowLongPtrA(HWND window, int index);
BOOL ShowWindow(HWND window, int command);  // returns whether it was visible before
BOOL SetForegroundWindow(HWND window);
HWND SetActiveWindow(HWND window);
HWND SetFocus(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
// The title of a window (its caption). GetWindowTextA copies at most
// size - 1 characters and a terminating zero; it returns the count copied.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, char* text, int size);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once (not queued).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Messages -------------------------------------------------------------------
// Filters are not implemented: window NULL and range 0..0 only.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // NULL: thread message
void PostQuitMessage(int exitCode);
// Waits for the queue only: no handles (count 0, handles NULL), QS_ALLINPUT.
// WAIT_OBJECT_0 once a message is queued, WAIT_TIMEOUT after `milliseconds`
// (INFINITE: never), WAIT_FAILED when nothing could ever arrive (no window).
DWORD MsgWaitForMultipleObjects(DWORD count, const void* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);

// ---- Message box ----------------------------------------------------------------
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Time -----------------------------------------------------------------------
DWORD GetTickCount();

// ---- Stand-in's own ---------------------------------------------------------------
// The reason for the latest failure of a compat call ("Win32: ...", "WGL: ...",
// "SDL: ..."), or "" when none has failed.
const char* compatLastError();
