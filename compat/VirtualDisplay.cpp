// The virtual display: an off-screen framebuffer (the window's client size,
// or a full screen's mode) that stands in for the drawable while the picture
// must be scaled, and its scaled copy into the window.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "compat/PictureMapping.h"
#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using compat::VirtualDisplay;
using compat::WindowRecord;

using compat::FramebufferCalls;

template <typename T>
void load(T& call, const char* name) {
    call = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
}

// The entry points, or null when the current context has no framebuffer
// objects (OpenGL below 3.0 without GL_ARB_framebuffer_object).
const FramebufferCalls* framebufferCalls() {
    FramebufferCalls& calls = compat::platform().display.framebufferCalls;
    bool& loaded = compat::platform().display.framebufferCallsLoaded;
    if (!loaded) {
        load(calls.genFramebuffers, "glGenFramebuffers");
        load(calls.deleteFramebuffers, "glDeleteFramebuffers");
        load(calls.bindFramebuffer, "glBindFramebuffer");
        load(calls.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        load(calls.checkFramebufferStatus, "glCheckFramebufferStatus");
        load(calls.genRenderbuffers, "glGenRenderbuffers");
        load(calls.deleteRenderbuffers, "glDeleteRenderbuffers");
        load(calls.bindRenderbuffer, "glBindRenderbuffer");
        load(calls.renderbufferStorage, "glRenderbufferStorage");
        load(calls.blitFramebuffer, "glBlitFramebuffer");
        loaded = true;
    }
    if (!calls.genFramebuffers || !calls.deleteFramebuffers || !calls.bindFramebuffer ||
        !calls.framebufferRenderbuffer || !calls.checkFramebufferStatus || !calls.genRenderbuffers ||
        !calls.deleteRenderbuffers || !calls.bindRenderbuffer || !calls.renderbufferStorage ||
        !calls.blitFramebuffer)
        return nullptr;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    bool core = version && std::atoi(version) >= 3;
    if (!core && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return nullptr;
    return &calls;
}

// A framebuffer with a colour buffer of its own and `depth`; nothing is left
// and false when the driver finds it incomplete. Binds the default one after.
bool makeFramebuffer(const FramebufferCalls& gl, int width, int height, unsigned depth, unsigned& framebuffer,
                     unsigned& colour) {
    gl.genFramebuffers(1, &framebuffer);
    gl.genRenderbuffers(1, &colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return true;
    gl.deleteFramebuffers(1, &framebuffer);
    gl.deleteRenderbuffers(1, &colour);
    framebuffer = colour = 0;
    return false;
}

bool createFramebuffer(const FramebufferCalls& gl, VirtualDisplay& display, SDL_GLContext context, int width,
                       int height) {
    // The depth the window asks for, without its stencil: nothing the show
    // draws uses one, and Mesa's software renderer clears a depth that shares
    // its words with stencil bits one pixel at a time, keeping the stencil,
    // which cost a tenth of a capture's CPU. Alone, the depth clears as a fill.
    gl.genRenderbuffers(1, &display.depth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, display.depth);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!makeFramebuffer(gl, width, height, display.depth, display.framebuffer, display.colour)) {
        gl.deleteRenderbuffers(1, &display.depth);
        display = VirtualDisplay{};
        compat::report("WGL", "the off-screen framebuffer is incomplete; drawing straight to the window");
        return false;
    }
    display.context = context;
    display.width = width;
    display.height = height;
    return true;
}

// The objects go; what the display is (held, its context) stays.
void deleteFramebuffer(const FramebufferCalls& gl, VirtualDisplay& display) {
    gl.deleteFramebuffers(1, &display.framebuffer);
    gl.deleteRenderbuffers(1, &display.colour);
    gl.deleteRenderbuffers(1, &display.depth);
    if (display.queuedFramebuffer) {
        gl.deleteFramebuffers(1, &display.queuedFramebuffer);
        gl.deleteRenderbuffers(1, &display.queuedColour);
    }
    display.framebuffer = display.colour = display.depth = 0;
    display.queuedFramebuffer = display.queuedColour = 0;
    display.frameQueued = display.turnedOnce = display.cannotTurn = false;
    display.width = display.height = 0;
}

// The size of the off-screen picture: a full screen's mode or a held capture's
// frame size, else the client area.
void pictureSize(const WindowRecord& window, int& width, int& height) {
    width = window.modeWidth > 0 ? window.modeWidth : window.clientWidth;
    height = window.modeHeight > 0 ? window.modeHeight : window.clientHeight;
}

bool drawsIntoWindow(const WindowRecord& window) {
    return SDL_GL_GetCurrentContext() && SDL_GL_GetCurrentWindow() == window.sdl;
}

// The drawable's size now. Mesa's software renderer learns a new window size
// only at a swap, so after a change one black frame is swapped first; without
// it the next scaled copy would land in a buffer of the old size.
void drawableSize(WindowRecord& window, int& width, int& height) {
    SDL_GL_GetDrawableSize(window.sdl, &width, &height);
    if (width == window.knownDrawableWidth && height == window.knownDrawableHeight) return;
    window.knownDrawableWidth = width;
    window.knownDrawableHeight = height;
    const FramebufferCalls* gl = framebufferCalls();
    if (gl && window.display.active) gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window.sdl);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    if (gl && window.display.active) gl->bindFramebuffer(GL_FRAMEBUFFER, window.display.framebuffer);
}

// The picture of `source` (width x height) copied scaled into the window's
// picture, both where the picture mapping puts them: the bars are those of a
// window drawn at its own size, to the pixel. By the X server when it can
// (then the window's own buffers are not to be swapped: true), on Wayland
// by the compositor (the buffer holds the picture at its own scale), else by
// GL into the back buffer. `unseen`: the server's copy goes to a picture of
// its own instead of the window, and the compositor is not asked. Leaves
// `source` bound.
bool copyPicture(const FramebufferCalls& gl, WindowRecord& window, unsigned source, int sourceWidth,
                 int sourceHeight, bool unseen) {
    int width = 0, height = 0;
    drawableSize(window, width, height);
    const compat::PixelRect from = compat::PictureMapping(sourceWidth, sourceHeight).picture();
    const compat::PixelRect to = compat::PictureMapping(width, height).picture();

    // The copy and the black bars must not disturb the state the show set.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissorBox[4];
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);

    // A whole-number scale repeats pixels exactly, and nearest sampling is the
    // cheaper copy on a software renderer.
    const bool wholeScale = to.width % from.width == 0 && to.height % from.height == 0 &&
                            to.width / from.width == to.height / from.height;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // The X server scales it when it can: then the window's own buffers stay as they are.
    const bool byServer = compat::serverScaledCopy(window, from, to, width, height, wholeScale, unseen);
    // On Wayland the compositor scales: the window's buffer is the picture at its own size.
    compat::PixelRect placed;
    const bool byCompositor =
        !byServer && !unseen && compat::compositorScaledSurface(window, from, to, width, height, placed);
    if (byCompositor) {
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);  // the bars, a buffer of the picture's scale
        gl.blitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, placed.x, placed.y,
                           placed.x + placed.width, placed.y + placed.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else if (!byServer) {
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Only the bars are cleared: the copy covers the picture, and on a
        // software renderer clearing a whole 1920 x 1080 window costs a
        // millisecond of a 16 ms frame.
        compat::clearBars(width, height);
        glDisable(GL_SCISSOR_TEST);
        gl.blitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                           to.y + to.height, GL_COLOR_BUFFER_BIT, wholeScale ? GL_NEAREST : GL_LINEAR);
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, source);

    if (scissor) glEnable(GL_SCISSOR_TEST);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    return byServer;
}

}  // namespace

namespace compat {

bool hasFramebufferObjects() { return framebufferCalls() != nullptr; }

void updateVirtualDisplay(WindowRecord& window) {
    if (!drawsIntoWindow(window)) return;
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    VirtualDisplay& display = window.display;
    if (display.context && display.context != context) display = VirtualDisplay{};  // another context's objects
    int width = 0, height = 0;
    drawableSize(window, width, height);
    int pictureWidth = 0, pictureHeight = 0;
    pictureSize(window, pictureWidth, pictureHeight);
    // A full screen without a mode draws at the display's own resolution.
    const bool native = window.fullScreen && window.modeWidth == 0;
    const bool mustScale = display.held || (!native && (width != pictureWidth || height != pictureHeight));
    const bool resized = display.active && (display.width != pictureWidth || display.height != pictureHeight);
    if (mustScale != display.active || resized) {
        const FramebufferCalls* gl = framebufferCalls();
        if (gl && mustScale) {
            if (display.framebuffer && (display.width != pictureWidth || display.height != pictureHeight)) {
                gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
                deleteFramebuffer(*gl, display);
                display.active = false;
            }
            if (display.framebuffer ||
                createFramebuffer(*gl, display, context, pictureWidth, pictureHeight)) {
                gl->bindFramebuffer(GL_FRAMEBUFFER, display.framebuffer);
                display.active = true;
            }
        } else if (gl) {
            gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
            display.active = false;
            compat::endCompositorScaling(window);
        }
        // Without framebuffer objects everything is drawn straight into the window.
    }
    compat::applyPictureTarget(window);
}

bool holdVirtualDisplay(WindowRecord& window, int width, int height) {
    if (!drawsIntoWindow(window)) return false;
    window.display.held = true;
    window.modeWidth = width;
    window.modeHeight = height;
    updateVirtualDisplay(window);
    if (!window.display.active) {
        window.display.held = false;
        window.modeWidth = window.modeHeight = 0;
        compat::applyPictureTarget(window);
    }
    return window.display.active;
}

bool turnVirtualDisplay(WindowRecord& window) {
    VirtualDisplay& display = window.display;
    if (!display.held || !display.active || display.cannotTurn || !drawsIntoWindow(window) ||
        SDL_GL_GetCurrentContext() != display.context)
        return false;
    const FramebufferCalls* gl = framebufferCalls();
    if (!gl) return false;
    // The second framebuffer: its own colour, the first one's depth.
    if (!display.queuedFramebuffer && !makeFramebuffer(*gl, display.width, display.height, display.depth,
                                                       display.queuedFramebuffer, display.queuedColour)) {
        gl->bindFramebuffer(GL_FRAMEBUFFER, display.framebuffer);
        display.cannotTurn = true;
        return false;
    }
    std::swap(display.framebuffer, display.queuedFramebuffer);
    std::swap(display.colour, display.queuedColour);
    gl->bindFramebuffer(GL_FRAMEBUFFER, display.framebuffer);
    // The bars are cleared once per framebuffer: the show's clears stay inside the picture.
    if (!display.turnedOnce) compat::applyPictureTarget(window);
    display.turnedOnce = true;
    return true;
}

void bindReadFramebuffer(unsigned framebuffer) {
    if (const FramebufferCalls* gl = framebufferCalls()) gl->bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void releaseVirtualDisplay(VirtualDisplay& display) {
    const FramebufferCalls* gl = display.framebuffer && SDL_GL_GetCurrentContext() == display.context
                                     ? framebufferCalls()
                                     : nullptr;
    if (gl) deleteFramebuffer(*gl, display);
    display = VirtualDisplay{};
}

bool presentVirtualDisplay(WindowRecord& window) {
    VirtualDisplay& display = window.display;
    if (!display.active || !drawsIntoWindow(window) || SDL_GL_GetCurrentContext() != display.context) return false;
    const FramebufferCalls* gl = framebufferCalls();
    if (!gl) return false;
    return copyPicture(*gl, window, display.framebuffer, display.width, display.height, false);
}

bool prepareScaledCopy(WindowRecord& window, int width, int height, int64_t& microseconds) {
    // On Wayland the compositor scales, out of the frame's sight.
    if (!drawsIntoWindow(window) || width <= 0 || height <= 0 || onWayland()) return false;
    const FramebufferCalls* gl = framebufferCalls();
    if (!gl) return false;
    unsigned framebuffer = 0, colour = 0;
    if (!makeFramebuffer(*gl, width, height, 0, framebuffer, colour)) return false;
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    gl->bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    // The first copy pays for the driver's preparation; the second is the
    // copy's own cost.
    copyPicture(*gl, window, framebuffer, width, height, true);
    glFinish();
    const uint64_t start = SDL_GetPerformanceCounter();
    copyPicture(*gl, window, framebuffer, width, height, true);
    glFinish();
    microseconds = static_cast<int64_t>((SDL_GetPerformanceCounter() - start) * 1'000'000 / SDL_GetPerformanceFrequency());
    compat::releaseUnseenCopies(window);
    gl->bindFramebuffer(GL_FRAMEBUFFER, window.display.active ? window.display.framebuffer : 0);
    gl->deleteFramebuffers(1, &framebuffer);
    gl->deleteRenderbuffers(1, &colour);
    return true;
}

void forgetVirtualDisplays(SDL_GLContext context) {
    for (HWND handle : liveWindows()) {
        WindowRecord* window = findWindow(handle);
        if (window && window->display.context == context) window->display = VirtualDisplay{};
    }
}

}  // namespace compat
