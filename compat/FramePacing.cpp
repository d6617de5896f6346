// How frames are paced: the swap interval (vsync) and the frames a context
// may have in flight. A driver queues whatever it is given; a frame that is
// never swapped to a window nor read back (a skipped capture frame, a
// drawable nobody shows) is queued without bound unless someone waits for
// it, and all of it is paid for when the context goes. So every frame ends
// with a fence, and the next frame's end waits for that fence: at most two
// frames are ever in flight, whoever draws them.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using compat::PendingFrame;
using compat::SyncCalls;

std::vector<PendingFrame>& pending() { return compat::platform().display.pendingFrames; }

// Sync objects of the current context (OpenGL 3.2 or GL_ARB_sync), or null.
const SyncCalls* syncCalls() {
    SyncCalls& calls = compat::platform().display.syncCalls;
    bool& loaded = compat::platform().display.syncCallsLoaded;
    if (!loaded) {
        calls.fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
        calls.clientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
        calls.deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
        loaded = true;
    }
    if (!calls.fenceSync || !calls.clientWaitSync || !calls.deleteSync) return nullptr;
    int major = 0, minor = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool core = version && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
                      (major > 3 || (major == 3 && minor >= 2));
    if (!core && !SDL_GL_ExtensionSupported("GL_ARB_sync")) return nullptr;
    return &calls;
}

PendingFrame* pendingOf(SDL_GLContext context) {
    for (PendingFrame& frame : pending())
        if (frame.context == context) return &frame;
    return nullptr;
}

// Long enough for any frame of this show on a software renderer; a fence
// that never signals (a lost device) must not hang the program.
constexpr GLuint64 kFrameWaitNs = 5'000'000'000;

}  // namespace

namespace compat {

void endFrame() {
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context) return;
    const SyncCalls* gl = syncCalls();
    if (!gl) {
        glFinish();  // no fences: wait for this frame itself
        return;
    }
    GLsync fence = gl->fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    PendingFrame* previous = pendingOf(context);
    if (previous) {
        // The flush also sends this frame and its fence on their way.
        gl->clientWaitSync(previous->fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
        gl->deleteSync(previous->fence);
        previous->fence = fence;
    } else {
        glFlush();
        pending().push_back(PendingFrame{context, fence});
    }
}

void forgetFrames(SDL_GLContext context) {
    PendingFrame* frame = pendingOf(context);
    if (!frame) return;
    const SyncCalls* gl = SDL_GL_GetCurrentContext() == context ? syncCalls() : nullptr;
    if (gl) gl->deleteSync(frame->fence);  // otherwise it goes with the context
    pending().erase(std::remove_if(pending().begin(), pending().end(),
                                 [context](const PendingFrame& f) { return f.context == context; }),
                  pending().end());
}

BOOL swapInterval(int interval) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) {
        compat::report("WGL", "wglSwapIntervalEXT: no current context");
        return FALSE;
    }
    if (SDL_GL_SetSwapInterval(interval) != 0) {
        compat::report("WGL", std::string("wglSwapIntervalEXT: ") + SDL_GetError());
        return FALSE;
    }
    return TRUE;
}

}  // namespace compat
