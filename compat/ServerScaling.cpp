// The X server scales a full screen's picture itself. Without a GPU, GL's
// scaled copy into the screen's picture is the most expensive step of a
// frame (at 3840 x 2160 it fills 2880 x 2160 pixels, bilinear, on the
// drawing's own cores, and then the whole screen goes to the server).
// Handed the picture at the size drawn, the server (RENDER: pixman's
// scaling, bilinear with the edges repeated as GL's clamped copy has them)
// fills the screen in a fraction of that time: about a third of the frame
// GL's copy and its swap took, at 4K.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>
#include <dlfcn.h>

#include <GL/gl.h>
#include <SDL_syswm.h>

#include <cstring>
#include <vector>

#include "compat/PictureMapping.h"
#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using compat::ServerCopy;
using compat::ServerScalingState;

using GetWindowAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
using CreatePixmap = Pixmap (*)(Display*, Drawable, unsigned, unsigned, unsigned);
using FreePixmap = int (*)(Display*, Pixmap);
using CreateGC = GC (*)(Display*, Drawable, unsigned long, XGCValues*);
using FreeGC = int (*)(Display*, GC);
using InitImage = Status (*)(XImage*);
using PutImage = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
using Sync = int (*)(Display*, Bool);
using Flush = int (*)(Display*);
using QueryExtension = Bool (*)(Display*, int*, int*);
using FindVisualFormat = XRenderPictFormat* (*)(Display*, const Visual*);
using FindStandardFormat = XRenderPictFormat* (*)(Display*, int);
using CreatePicture = Picture (*)(Display*, Drawable, const XRenderPictFormat*, unsigned long,
                                  const XRenderPictureAttributes*);
using FreePicture = void (*)(Display*, Picture);
using SetPictureTransform = void (*)(Display*, Picture, XTransform*);
using SetPictureFilter = void (*)(Display*, Picture, const char*, XFixed*, int);
using Composite = void (*)(Display*, int, Picture, Picture, Picture, int, int, int, int, int, int, unsigned,
                           unsigned);
using FillRectangles = void (*)(Display*, int, Picture, const XRenderColor*, const XRectangle*, int);

template <typename F>
F call(void* entry) {
    return reinterpret_cast<F>(entry);
}

// The calls, from the X library SDL has loaded (no other may talk on its
// connection) and libXrender; null when either is missing.
const ServerScalingState* calls() {
    ServerScalingState& state = compat::platform().serverScaling;
    if (!state.loaded) {
        state.loaded = true;
        void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        void* render = xlib ? dlopen("libXrender.so.1", RTLD_NOW) : nullptr;
        if (!render) return nullptr;
        void** const entries[] = {&state.getWindowAttributes, &state.createPixmap, &state.freePixmap,
                                  &state.createGC,           &state.freeGC,       &state.initImage,
                                  &state.putImage,           &state.sync,         &state.flush};
        const char* const names[] = {"XGetWindowAttributes", "XCreatePixmap", "XFreePixmap",
                                     "XCreateGC",            "XFreeGC",       "XInitImage",
                                     "XPutImage",            "XSync",         "XFlush"};
        void** const renderEntries[] = {&state.queryExtension, &state.findVisualFormat, &state.findStandardFormat,
                                        &state.createPicture,  &state.freePicture,      &state.setPictureTransform,
                                        &state.setPictureFilter, &state.composite,      &state.fillRectangles};
        const char* const renderNames[] = {"XRenderQueryExtension",      "XRenderFindVisualFormat",
                                           "XRenderFindStandardFormat",  "XRenderCreatePicture",
                                           "XRenderFreePicture",         "XRenderSetPictureTransform",
                                           "XRenderSetPictureFilter",    "XRenderComposite",
                                           "XRenderFillRectangles"};
        bool all = true;
        for (size_t i = 0; i < std::size(names); ++i) all = (*entries[i] = dlsym(xlib, names[i])) && all;
        for (size_t i = 0; i < std::size(renderNames); ++i)
            all = (*renderEntries[i] = dlsym(render, renderNames[i])) && all;
        state.usable = all;
    }
    return state.usable ? &state : nullptr;
}

Display* displayOf(const ServerCopy& copy) { return static_cast<Display*>(copy.display); }

void freePixmap(const ServerScalingState& x, ServerCopy& copy) {
    if (copy.source) call<FreePicture>(x.freePicture)(displayOf(copy), copy.source);
    if (copy.pixmap) call<FreePixmap>(x.freePixmap)(displayOf(copy), copy.pixmap);
    copy.source = copy.pixmap = 0;
    copy.width = copy.height = 0;
    copy.filter = -1;
}

void freeUnseen(const ServerScalingState& x, ServerCopy& copy) {
    if (copy.unseenTarget) call<FreePicture>(x.freePicture)(displayOf(copy), copy.unseenTarget);
    if (copy.unseenPixmap) call<FreePixmap>(x.freePixmap)(displayOf(copy), copy.unseenPixmap);
    copy.unseenTarget = copy.unseenPixmap = 0;
    copy.unseenWidth = copy.unseenHeight = 0;
}

// The picture an unseen copy goes to, of the window's size and format.
Picture unseenTarget(const ServerScalingState& x, ServerCopy& copy, int width, int height) {
    if (copy.unseenTarget && copy.unseenWidth == width && copy.unseenHeight == height) return copy.unseenTarget;
    freeUnseen(x, copy);
    Display* display = displayOf(copy);
    const auto* format = static_cast<const XRenderPictFormat*>(copy.format);
    copy.unseenPixmap = call<CreatePixmap>(x.createPixmap)(display, copy.window, static_cast<unsigned>(width),
                                                           static_cast<unsigned>(height),
                                                           static_cast<unsigned>(format->depth));
    if (copy.unseenPixmap)
        copy.unseenTarget = call<CreatePicture>(x.createPicture)(display, copy.unseenPixmap, format, 0, nullptr);
    copy.unseenWidth = width;
    copy.unseenHeight = height;
    return copy.unseenTarget;
}

void freeAll(const ServerScalingState& x, ServerCopy& copy) {
    freeUnseen(x, copy);
    freePixmap(x, copy);
    if (copy.gc) call<FreeGC>(x.freeGC)(displayOf(copy), static_cast<GC>(copy.gc));
    if (copy.target) call<FreePicture>(x.freePicture)(displayOf(copy), copy.target);
    copy.gc = nullptr;
    copy.target = 0;
}

// Whether the current context draws on the CPU. A GPU copies scaled for
// next to nothing, and reading its picture back would stall it.
bool softwareRenderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

// The window's picture on the server, for the X window SDL has now (a new
// pixel format remakes it); false when the window is not on X11, the server
// has no RENDER or the renderer is a GPU's.
bool prepareWindow(const ServerScalingState& x, compat::WindowRecord& window) {
    ServerCopy& copy = window.serverCopy;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool onX11 = SDL_GetWindowWMInfo(window.sdl, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
    if (copy.tried && (!copy.usable || (onX11 && copy.window == info.info.x11.window))) return copy.usable;
    if (copy.usable) freeAll(x, copy);
    copy.tried = true;
    copy.usable = false;
    if (!onX11 || !softwareRenderer()) return false;
    Display* display = info.info.x11.display;
    int eventBase = 0, errorBase = 0;
    XWindowAttributes attributes;
    if (!call<QueryExtension>(x.queryExtension)(display, &eventBase, &errorBase) ||
        !call<GetWindowAttributes>(x.getWindowAttributes)(display, info.info.x11.window, &attributes))
        return false;
    const XRenderPictFormat* format = call<FindVisualFormat>(x.findVisualFormat)(display, attributes.visual);
    if (!format) return false;
    copy.display = display;
    copy.window = info.info.x11.window;
    copy.target = call<CreatePicture>(x.createPicture)(display, copy.window, format, 0, nullptr);
    copy.format = format;
    copy.gc = nullptr;
    copy.usable = copy.target != 0;
    return copy.usable;
}

// A pixmap of the picture's size, its RENDER picture repeating its edges
// outward (GL's copy clamps to them; without it the bilinear edges would
// fade into nothing).
bool preparePixmap(const ServerScalingState& x, ServerCopy& copy, int width, int height) {
    if (copy.pixmap && copy.width == width && copy.height == height) return true;
    freePixmap(x, copy);
    Display* display = displayOf(copy);
    const XRenderPictFormat* format = call<FindStandardFormat>(x.findStandardFormat)(display, PictStandardRGB24);
    if (!format) return false;
    copy.pixmap = call<CreatePixmap>(x.createPixmap)(display, copy.window, static_cast<unsigned>(width),
                                                     static_cast<unsigned>(height),
                                                     static_cast<unsigned>(format->depth));
    if (!copy.pixmap) return false;
    if (!copy.gc) copy.gc = call<CreateGC>(x.createGC)(display, copy.pixmap, 0, nullptr);
    XRenderPictureAttributes attributes{};
    attributes.repeat = RepeatPad;
    copy.source = call<CreatePicture>(x.createPicture)(display, copy.pixmap, format, CPRepeat, &attributes);
    copy.width = width;
    copy.height = height;
    return copy.gc && copy.source;
}

// A scale in RENDER's 16.16 fixed point, and the offset that makes the
// rounded scale exact at the picture's middle: the error, a few
// hundred-thousandths of a pixel per pixel, then reaches only half as far.
void scaleOf(int from, int to, XFixed& scale, XFixed& offset) {
    const double exact = static_cast<double>(from) / to;
    scale = XDoubleToFixed(exact);
    offset = XDoubleToFixed((exact - XFixedToDouble(scale)) * to / 2.0);
}

}  // namespace

namespace compat {

bool serverScaledCopy(WindowRecord& window, const PixelRect& from, const PixelRect& to, int width, int height,
                      bool nearest, bool unseen) {
    const ServerScalingState* x = window.fullScreen && !window.display.held ? calls() : nullptr;
    if (!x || !prepareWindow(*x, window)) return false;
    ServerCopy& copy = window.serverCopy;
    if (!preparePixmap(*x, copy, from.width, from.height)) {
        freeAll(*x, copy);
        copy.usable = false;  // for good: the GL copy takes over
        return false;
    }
    Display* display = displayOf(copy);
    const unsigned long errorsBefore = compat::platform().xErrors.count;
    readRows(from.x, from.y, from.width, from.height, copy.rows);

    XImage image{};
    image.width = from.width;
    image.height = from.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(copy.rows.data());
    image.byte_order = LSBFirst;  // BGRA in memory: blue in the low byte
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = from.width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0x00FF00;
    image.blue_mask = 0x0000FF;
    if (!call<InitImage>(x->initImage)(&image)) return false;
    call<PutImage>(x->putImage)(display, copy.pixmap, static_cast<GC>(copy.gc), &image, 0, 0, 0, 0,
                                static_cast<unsigned>(from.width), static_cast<unsigned>(from.height));

    XTransform transform{};
    scaleOf(from.width, to.width, transform.matrix[0][0], transform.matrix[0][2]);
    scaleOf(from.height, to.height, transform.matrix[1][1], transform.matrix[1][2]);
    transform.matrix[2][2] = XDoubleToFixed(1);
    call<SetPictureTransform>(x->setPictureTransform)(display, copy.source, &transform);
    if (copy.filter != (nearest ? 1 : 0)) {
        call<SetPictureFilter>(x->setPictureFilter)(display, copy.source, nearest ? FilterNearest : FilterBilinear,
                                                    nullptr, 0);
        copy.filter = nearest ? 1 : 0;
    }
    // Unseen, a picture of the window's size and format stands in for it.
    const Picture target = unseen ? unseenTarget(*x, copy, width, height) : copy.target;
    if (!target) return false;
    // X counts rows from the top, GL from the bottom.
    call<Composite>(x->composite)(display, PictOpSrc, copy.source, None, target, 0, 0, 0, 0, to.x,
                                  height - to.y - to.height, static_cast<unsigned>(to.width),
                                  static_cast<unsigned>(to.height));
    PixelRect bars[4];
    XRectangle rectangles[4];
    const int count = PictureMapping(width, height).bars(bars);
    for (int i = 0; i < count; ++i) {
        const PixelRect& bar = bars[i];
        rectangles[i] = XRectangle{static_cast<short>(bar.x), static_cast<short>(height - bar.y - bar.height),
                                   static_cast<unsigned short>(bar.width), static_cast<unsigned short>(bar.height)};
    }
    const XRenderColor black{0, 0, 0, 0xFFFF};
    if (count > 0) call<FillRectangles>(x->fillRectangles)(display, PictOpSrc, target, &black, rectangles, count);
    // Done when the server is: the frame's time is all its work, so dynamic
    // resolution never picks a size whose transfer and scaling the server
    // cannot keep up with.
    call<Sync>(x->sync)(display, False);
    if (compat::platform().xErrors.count == errorsBefore) return true;
    // The server refused part of it (recorded as the last failure): GL
    // copies this frame and every one after.
    freeAll(*x, copy);
    copy.usable = false;
    return false;
}

void releaseUnseenCopies(WindowRecord& window) {
    const ServerScalingState* x = window.serverCopy.usable ? calls() : nullptr;
    if (x) freeUnseen(*x, window.serverCopy);
}

void releaseServerCopy(WindowRecord& window) {
    const ServerScalingState* x = window.serverCopy.usable ? calls() : nullptr;
    if (x) freeAll(*x, window.serverCopy);
    window.serverCopy = ServerCopy{};
}

}  // namespace compat
