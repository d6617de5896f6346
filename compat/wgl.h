#pragma once
// The part of GDI and WGL that velta calls — device contexts, pixel formats,
// rendering contexts, buffer swapping — and the display-mode and cursor calls,
// declared here by us and implemented over SDL2's OpenGL support.
//
// Contract
//   Device contexts  GetDC gives the window's one device context (the same
//              handle every time); ReleaseDC of a stale window or context
//              fails harmlessly.
//   Pixel format     ChoosePixelFormat accepts RGBA, PFD_DRAW_TO_WINDOW |
//              PFD_SUPPORT_OPENGL (PFD_DOUBLEBUFFER, PFD_GENERIC_ACCELERATED
//              optional), colour 15/16/24/32, alpha/depth/stencil 0-32 bits.
//              SetPixelFormat makes the window's visual match (on X11 the
//              visual is fixed at window creation, so the window is remade
//              when it differs).
//   Contexts   wglCreateContext leaves the current pair as it was.
//              wglGetCurrentDC/wglGetCurrentContext also report a context
//              made current outside this stand-in, so it can be restored.
//              wglDeleteContext of the current context releases it first.
//   Display    The show draws a 640 x 480 picture (compat/Picture.h); every
//              window is a target for it, mapped by one uniform scale,
//              centred, black bars around it. While the window's drawable has
//              the size to draw at (its client size), drawing goes straight
//              to the window. Otherwise (a full screen with a mode, a resized
//              window) an off-screen framebuffer of that size (colour, 24-bit
//              depth, no stencil) is bound as the default framebuffer and
//              SwapBuffers scales it into the window, letterboxed in black.
//              The switch happens inside SwapBuffers and
//              ChangeDisplaySettingsA, between frames. Without framebuffer
//              objects, drawing always goes to the window.
//   Full screen      ChangeDisplaySettingsA(mode, CDS_FULLSCREEN) makes the
//              window of the current context a borderless, topmost window
//              covering its display; no video mode is switched. A mode with
//              DM_PELSWIDTH and DM_PELSHEIGHT is drawn at that size and
//              scaled up; a mode without them (DM_BITSPERPEL alone) draws at
//              the display's own resolution.
//              ChangeDisplaySettingsA(NULL, 0) puts it back as it was.
//   Refresh    GetDeviceCaps(dc, VREFRESH): the refresh rate (Hz) of the
//              display the dc's window is on; 0 when the display reports none
//              (Windows says 0 or 1 then). No other index.
//   Cursor     ShowCursor keeps the display counter; the cursor is visible
//              while the counter is >= 0.
//   Failures   as in compat/win32.h.
#include "compat/win32.h"

struct HDC__;
struct HGLRC__;
using HDC = HDC__*;
using HGLRC = HGLRC__*;
using PROC = void (*)();

// The fields velta sets; nSize is sizeof(PIXELFORMATDESCRIPTOR).
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE iLayerType;
};

// The fields velta sets; dmSize is sizeof(DEVMODEA).
struct DEVMODEA {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
};

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);  // 1 when released
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);  // 1-based, 0 on failure
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SwapBuffers(HDC dc);
constexpr int VREFRESH = 116;
int GetDeviceCaps(HDC dc, int index);

HGLRC wglCreateContext(HDC dc);
BOOL wglMakeCurrent(HDC dc, HGLRC context);  // (NULL, NULL) releases the current one
HDC wglGetCurrentDC();
HGLRC wglGetCurrentContext();
BOOL wglDeleteContext(HGLRC context);
PROC wglGetProcAddress(LPCSTR name);
// WGL_EXT_swap_control, reached as on Windows: wglGetProcAddress("wglSwapIntervalEXT").
using PFNWGLSWAPINTERVALEXTPROC = BOOL (*)(int interval);

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
int ShowCursor(BOOL show);  // returns the new display counter
