#pragma once
// Private to compat/: everything the stand-in remembers between calls, in
// one place. The state is made by the first call that needs it and lives
// until the platform ends with the process; no other variable in compat/
// outlives a call (tests/compat_state.py keeps it so, and names the few that
// must be process-wide). Each area's part is one sub-structure; the browser
// stand-in (compat/web/) shares the queue, the classes and the error path and
// keeps its own window, context and sound beside them. Nothing above compat/
// includes this.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compat/Win32Shared.h"
#include "compat/wgl.h"

#ifndef __EMSCRIPTEN__
#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>

#include "compat/Win32Private.h"
#else
#include <functional>

#include "compat/web/WebPrivate.h"
#endif

struct FSOUND_STREAM;

namespace compat {

// The thread's message queue (MessageQueue.cpp).
struct MessageQueueState {
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
};

// Window classes (Win32Classes.cpp).
struct ClassRecord {
    WNDCLASSA description;
    std::string name;  // owns the text description.lpszClassName points to
    ATOM atom;
};

struct ClassesState {
    std::map<std::string, ClassRecord> registry;
    ATOM nextAtom = 0xC000;
};

#ifndef __EMSCRIPTEN__

// Windows and their events (Win32Windows.cpp, Win32Messages.cpp).
struct WindowsState {
    std::vector<std::unique_ptr<WindowRecord>> records;  // in creation order
    uintptr_t nextHandle = 0x1000;  // handles are never reused, so stale ones stay invalid
    bool videoStarted = false;
    HWND activeWindow = nullptr;
    // Shift as the window last heard of it (see postShiftState).
    bool shiftPosted = false;
    bool closeAsked = false;  // an interrupt has asked every window to close
};

// Device contexts, GL contexts and pixel formats (Wgl.cpp).
struct DcRecord {
    uintptr_t handle;
    uintptr_t window;        // our window's handle, 0 when foreign
    uint32_t foreignSdlId;   // SDL window id of a foreign window
};

struct ContextRecord {
    uintptr_t handle;
    SDL_GLContext context;
};

struct WglState {
    std::vector<DcRecord> dcs;
    std::vector<ContextRecord> contexts;
    std::vector<PIXELFORMATDESCRIPTOR> formats;  // index + 1 is the format number
    uintptr_t nextDc = 0x2000;
    uintptr_t nextContext = 0x3000;
    bool driverKept = false;  // every library loaded so far stays (keepDriverLoaded)
};

// The virtual display and how frames are drawn and read (VirtualDisplay.cpp,
// FramePacing.cpp, Offscreen.cpp, Cursor.cpp).
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
};

struct SyncCalls {
    PFNGLFENCESYNCPROC fenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC clientWaitSync = nullptr;
    PFNGLDELETESYNCPROC deleteSync = nullptr;
};

// The frame a context ended last and has not yet been waited for.
struct PendingFrame {
    SDL_GLContext context;
    GLsync fence;
};

struct DisplayState {
    FramebufferCalls framebufferCalls;
    bool framebufferCallsLoaded = false;
    SyncCalls syncCalls;
    bool syncCallsLoaded = false;
    std::vector<PendingFrame> pendingFrames;
    bool offscreen = false;  // capture asked for windows that are never shown
    SDL_GLContext packInvertAskedOf = nullptr;  // GL_MESA_pack_invert, asked once per context
    bool packInvertSupported = false;
    int cursorCounter = 0;  // ShowCursor's: shown while 0 or more
};

// The one channel and the device (Sound.cpp). The channel's gain is the only
// value the main thread and the audio callback both touch without the device
// lock.
struct SoundChannel {
    std::atomic<int> volume{255};
    std::atomic<float> gain{1.0f};
    FSOUND_STREAM* stream = nullptr;  // read and written under the device lock
};

struct SoundDevice {
    SDL_AudioDeviceID id = 0;
    int rate = 0;
    bool audioStarted = false;  // our SDL_InitSubSystem(SDL_INIT_AUDIO) is in force
    std::vector<float> mix;     // one block of stereo floats, sized when the device opens
};

struct SoundState {
    SoundChannel channel;
    SoundDevice device;
    // Every stream ever opened, so that none is lost; freed at shut-down only.
    std::vector<std::unique_ptr<FSOUND_STREAM>> streams;
    bool alsaQuiet = false;  // ALSA's complaints are dropped (QuietAlsa.cpp)
};

// X protocol errors (XErrors.cpp).
struct XErrorsState {
    bool caught = false;
    unsigned long count = 0;  // errors recorded so far
    void* errorText = nullptr;  // XGetErrorText of the X library SDL loaded
};

// The X server's scaling (ServerScaling.cpp): the Xlib calls of the library
// SDL loaded and libXrender's, looked up once; `usable` when all were found.
struct ServerScalingState {
    bool loaded = false;
    bool usable = false;
    void* getWindowAttributes = nullptr;
    void* createPixmap = nullptr;
    void* freePixmap = nullptr;
    void* createGC = nullptr;
    void* freeGC = nullptr;
    void* initImage = nullptr;
    void* putImage = nullptr;
    void* sync = nullptr;
    void* flush = nullptr;
    void* queryExtension = nullptr;
    void* findVisualFormat = nullptr;
    void* findStandardFormat = nullptr;
    void* createPicture = nullptr;
    void* freePicture = nullptr;
    void* setPictureTransform = nullptr;
    void* setPictureFilter = nullptr;
    void* composite = nullptr;
    void* fillRectangles = nullptr;
};

// The Wayland probe (WaylandSeat.cpp): libwayland's last complaint.
struct WaylandSeatState {
    std::string libraryMessage;
};

#else

// The page's window, context, frames and sound (compat/web/).
struct WebState {
    std::unique_ptr<WebWindow> window;  // the live one, or none
    uintptr_t nextHandle = 0x1000;      // handles are never reused, so stale ones stay invalid
    int context = 0;                    // the one WebGL context, 0 when none
    uintptr_t contextHandle = 0;        // its HGLRC value
    uintptr_t currentDc = 0;
    uintptr_t nextDc = 0x2000;
    uintptr_t nextContext = 0x3000;
    int cursorCounter = 0;
    bool listening = false;
    bool waiting = false;  // a wait without a timeout is pending (see waitingForMessage)
    std::function<bool()> framePass;
    bool offscreenAsked = false;
    int preparedWidth = 0;  // the canvas size the bars and scissor were made for
    int preparedHeight = 0;
    bool scissored = false;
    int nextWatch = 1;
    int volume = 255;
    bool deviceOpen = false;
    FSOUND_STREAM* playing = nullptr;  // the stream on channel 0
    int streamPlace[64] = {};
};

#endif

struct PlatformState {
    PlatformState();
    ~PlatformState();  // the sound device closes before anything it reads goes
    PlatformState(const PlatformState&) = delete;
    PlatformState& operator=(const PlatformState&) = delete;

    MessageQueueState messages;
    ClassesState classes;
    std::string lastError;  // compatLastError's text
#ifndef __EMSCRIPTEN__
    WindowsState windows;
    WglState wgl;
    DisplayState display;
    SoundState sound;
    XErrorsState xErrors;
    ServerScalingState serverScaling;
    WaylandSeatState waylandSeat;
#else
    WebState web;
#endif
};

// The state, made by the first call that needs it.
PlatformState& platform();

}  // namespace compat
