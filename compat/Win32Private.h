#pragma once
// Private to compat/: the window records shared by the windows, messages and
// WGL files, SDL start-up, and the one error-reporting path. Nothing above
// compat/ includes this.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compat/Win32Shared.h"
#include "compat/wgl.h"

namespace compat {

// The GL attributes a window's visual was made with.
struct VisualAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    bool doubleBuffer = true;
    bool operator==(const VisualAttributes&) const = default;
};

// Asks SDL for this visual in the next window it makes (on X11 the visual is
// fixed when the window is created).
void requestVisual(const VisualAttributes& visual);

// The off-screen framebuffer that stands in for a window's drawable while the
// picture must be scaled. Its objects live in `context`.
struct VirtualDisplay {
    SDL_GLContext context = nullptr;
    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depth = 0;  // 24 bits, no stencil: see createFramebuffer
    int width = 0, height = 0;  // the framebuffer's size
    bool active = false;  // bound as the default framebuffer
    bool held = false;    // stays bound whatever the drawable's size (capture)
    // A held display's second framebuffer, with the same depth buffer: it
    // holds the frame queued for reading while the next is drawn.
    unsigned queuedFramebuffer = 0;
    unsigned queuedColour = 0;
    bool frameQueued = false;      // the queued framebuffer holds a frame not yet read
    bool turnedOnce = false;       // both framebuffers have had their bars cleared
    bool cannotTurn = false;       // the second framebuffer could not be made
};

// What the X server holds for scaling a full screen's off-screen picture
// itself (ServerScaling.cpp), on SDL's own connection to it.
struct ServerCopy {
    bool tried = false;        // set up (or found impossible) for `window`
    bool usable = false;
    void* display = nullptr;   // Xlib's Display
    unsigned long window = 0;  // the X window drawn into
    unsigned long target = 0;  // its RENDER picture
    const void* format = nullptr;  // the window's RENDER format (XRenderPictFormat)
    // Stands in for the window in an unseen copy: a pixmap of its size and
    // format, and its picture (kept between the copies that measure).
    unsigned long unseenPixmap = 0, unseenTarget = 0;
    int unseenWidth = 0, unseenHeight = 0;
    unsigned long pixmap = 0;  // the picture at the size drawn
    unsigned long source = 0;  // the pixmap's RENDER picture, edges repeated
    void* gc = nullptr;
    int width = 0, height = 0;  // the pixmap's size
    int filter = -1;            // set on `source`: 1 nearest, 0 bilinear
    std::vector<uint8_t> rows;  // the picture read back, top row first
};

// The window's own viewport on Wayland (WaylandViewport.cpp): the
// compositor scales its buffer, the picture at the size drawn.
struct WaylandViewport {
    bool tried = false;
    void* viewport = nullptr;   // wp_viewport, null when there is none
    void* eglWindow = nullptr;  // SDL's wl_egl_window
    void* resize = nullptr;     // wl_egl_window_resize
    int width = 0, height = 0;  // the buffer's size while scaled (0: SDL's own)
};

// How a window looked before it was made full screen, to put it back.
struct WindowedPlacement {
    bool saved = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool bordered = true, resizable = false, onTop = false;
};

struct WindowRecord {
    uintptr_t handle = 0;
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    int clientWidth = 0;  // the size the window was made with
    int clientHeight = 0;
    // The size drawn off-screen: a full screen's mode (ChangeDisplaySettingsA
    // with a width and height) before it is scaled to the screen, or a held
    // capture's frame size. 0 while the window draws at its own size.
    int modeWidth = 0;
    int modeHeight = 0;
    int knownDrawableWidth = 0;  // the drawable's size the driver last saw
    int knownDrawableHeight = 0;
    bool visible = false;
    bool destroying = false;
    uintptr_t dc = 0;
    int pixelFormat = 0;
    VisualAttributes visual;
    VirtualDisplay display;
    ServerCopy serverCopy;
    WaylandViewport waylandViewport;
    WindowedPlacement placement;
    bool fullScreen = false;
    bool systemFullScreen = false;  // the windowing system's own full-screen state (Wayland)
    bool barsScissored = false;  // the scissor holds drawing inside the picture
};

// ---- SDL (Win32Windows.cpp, VideoDriver.cpp) ------------------------------------
// Starts SDL's video and event subsystems once; false (reported) when it cannot.
bool ensureVideo();
bool videoStarted();
// Starts SDL's video on a driver that shows windows: Wayland when the session
// offers it (with a seat), else X11; SDL_VIDEODRIVER decides when set. False,
// reported with every display's reason, when none can start.
bool startVisibleVideo();
// True when windows are shown through SDL's Wayland driver.
bool onWayland();
// X protocol errors are recorded as failures from now on, not the end of the
// process (XErrors.cpp). Once SDL's video runs on X11.
void catchXErrors();

// ---- Wayland (WaylandSeat.cpp) ---------------------------------------------------
enum class WaylandSeat { Unreachable, Missing, Offered };
// Connects to the compositor WAYLAND_DISPLAY names, asks whether it offers a
// wl_seat and disconnects; `why` says what is wrong unless Offered.
WaylandSeat probeWaylandSeat(std::string& why);

// ---- Window records (Win32Windows.cpp) ------------------------------------------
WindowRecord* findWindow(HWND window);
WindowRecord* findWindowBySdlId(uint32_t sdlWindowId);
WindowRecord* findWindowBySdl(SDL_Window* window);
std::vector<HWND> liveWindows();  // in creation order
inline HWND toHwnd(uintptr_t handle) { return reinterpret_cast<HWND>(handle); }

// ---- Keys (KeyTable.cpp) --------------------------------------------------------
// The virtual-key code of an SDL scancode, 0 for keys without one.
WPARAM virtualKeyFromScancode(int scancode);

// ---- Device contexts and display (Wgl.cpp, VirtualDisplay.cpp) -----------------
// Forgets what the window's device context and virtual display hold; called
// while the window is destroyed.
void forgetWindowGraphics(WindowRecord& window);
// Picks the drawing path for the next frame from the drawable's size; only
// when the window's context is current.
void updateVirtualDisplay(WindowRecord& window);
// Scales the off-screen picture into the window before a swap; true when
// the X server did so and the window's own buffers are not to be swapped.
bool presentVirtualDisplay(WindowRecord& window);
// compatPrepareScaledCopy's work (compat/ScaledCopy.h).
bool prepareScaledCopy(WindowRecord& window, int width, int height, int64_t& microseconds);
// Drops every virtual display whose objects lived in `context`.
void forgetVirtualDisplays(SDL_GLContext context);
// True when the current context has framebuffer objects.
bool hasFramebufferObjects();
// Binds the window's virtual display, width x height, for good (capture);
// false without framebuffer objects. Only when the window's context is current.
bool holdVirtualDisplay(WindowRecord& window, int width, int height);
// A held display draws on into its second framebuffer (made on first use),
// and the framebuffer just drawn becomes the queued one. false when there is
// no second framebuffer; nothing changes then. Only when the window's context
// is current.
bool turnVirtualDisplay(WindowRecord& window);
// Binds `framebuffer` (0: the window's own) for reading only.
void bindReadFramebuffer(unsigned framebuffer);
// Deletes the display's objects when its context is current (else they go
// with the context) and forgets them.
void releaseVirtualDisplay(VirtualDisplay& display);

// ---- The X server's scaling (ServerScaling.cpp) ---------------------------------
struct PixelRect;
// `from` of the off-screen picture bound for reading, scaled by the X server
// onto `to` of the window (width x height; both rectangles bottom-up, as GL's),
// the bars around `to` black: on X11 with the RENDER extension, for a full
// screen. `nearest` samples the nearest pixel (a whole-number scale), else
// bilinear. `unseen`: into a picture of the window's size of its own, not the
// window (what it costs, unseen). False when the server cannot: the caller
// copies with GL instead.
bool serverScaledCopy(WindowRecord& window, const PixelRect& from, const PixelRect& to, int width, int height,
                      bool nearest, bool unseen);
// Frees what the server holds for the window.
void releaseServerCopy(WindowRecord& window);
// Frees the picture unseen copies went to (it is as large as the screen).
void releaseUnseenCopies(WindowRecord& window);

// ---- The compositor's scaling (WaylandViewport.cpp) ------------------------------
// On Wayland, for a full screen of width x height: the window's buffer
// becomes the output at the scale of `from` to `to`, which the compositor
// stretches over the output; `placed` is where `from` goes in it (bottom-up,
// as GL's), the rest is to be black. False when the compositor cannot (no
// viewporter, not Wayland): nothing changed then.
bool compositorScaledSurface(WindowRecord& window, const PixelRect& from, const PixelRect& to, int width,
                             int height, PixelRect& placed);
// The window's buffer back at SDL's size, unscaled.
void endCompositorScaling(WindowRecord& window);
// Drops the window's viewport.
void releaseWaylandViewport(WindowRecord& window);

// ---- Picture target (PictureTarget.cpp) -----------------------------------------
// The size the window's frames are drawn at now: its off-screen framebuffer
// while that is bound in the current context, else its drawable.
void targetSize(const WindowRecord& window, int& width, int& height);
// Clears the bars around the window's picture black and scissors drawing to
// the picture (or lifts the scissor when the picture fills the target). Only
// when the window's context is current; after every change of target.
void applyPictureTarget(WindowRecord& window);
// Clears the bars around the picture in a width x height target with the
// clear colour the caller set, each under a scissor box of its own; leaves
// the scissor test on.
void clearBars(int width, int height);

// ---- Frame pacing (FramePacing.cpp) ---------------------------------------------
// The frame just drawn in the current context is complete: fences it and
// waits for the frame before it, so no more than two are ever in flight.
void endFrame();
// Drops what endFrame keeps for `context`; before the context is deleted.
void forgetFrames(SDL_GLContext context);
// wglSwapIntervalEXT for the current context (WGL_EXT_swap_control): 1 waits
// for the display's refresh, 0 does not, -1 (adaptive) waits unless the frame
// is already late. FALSE, reported, when the driver cannot do it.
BOOL swapInterval(int interval);

// ---- Offscreen rendering (Offscreen.cpp) ----------------------------------------
// True once capture asked for windows that are never shown.
bool windowsStayHidden();
// Reads width x height at (x, y) of the framebuffer bound for reading into
// `rows`, BGRA, top row first.
void readRows(int x, int y, int width, int height, std::vector<uint8_t>& rows);

}  // namespace compat
