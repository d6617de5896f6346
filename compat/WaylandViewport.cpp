// The compositor scales a full screen's picture itself (Wayland's viewporter):
// the window's buffer holds the picture at the size drawn between bars of the
// same scale, and its viewport stretches it over the output. A GPU
// compositor scales for next to nothing; without one it is still the
// compositor's work, not the drawing's. SDL 2.26 gives a
// full-screen-desktop window no viewport of its own, so the surface takes
// ours; the two requests of the protocol that are used are declared here.
// Later SDLs give every surface one when the compositor offers the
// protocol, and a second is a protocol error that ends the connection: with
// them the copy stays GL's.
#include <dlfcn.h>
#include <wayland-client.h>

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compat/PictureMapping.h"
#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using compat::WaylandViewport;

// wp_viewporter (version 1) and wp_viewport: only what is called.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};
extern const wl_interface viewportInterface;
const wl_interface* kGetViewportTypes[] = {&viewportInterface, &wl_surface_interface};
const wl_message kViewporterRequests[] = {{"destroy", "", kNoTypes}, {"get_viewport", "no", kGetViewportTypes}};
const wl_message kViewportRequests[] = {
    {"destroy", "", kNoTypes}, {"set_source", "ffff", kNoTypes}, {"set_destination", "ii", kNoTypes}};
const wl_interface viewporterInterface = {"wp_viewporter", 1, 2, kViewporterRequests, 0, nullptr};
const wl_interface viewportInterface = {"wp_viewport", 1, 3, kViewportRequests, 0, nullptr};
constexpr uint32_t kGetViewport = 1;
constexpr uint32_t kSetSource = 1;
constexpr uint32_t kSetDestination = 2;

using ResizeEglWindow = void (*)(wl_egl_window*, int, int, int, int);

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* viewporter = static_cast<wl_proxy**>(data);
    if (!*viewporter && std::strcmp(interface, "wp_viewporter") == 0)
        *viewporter = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &viewporterInterface, 1));
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {announce, withdraw};

// The viewport on the window's surface, made on first use; false when the
// window is not on Wayland or the compositor has no viewporter.
bool prepare(compat::WindowRecord& window) {
    WaylandViewport& port = window.waylandViewport;
    if (port.tried) return port.viewport != nullptr;
    port.tried = true;
    SDL_version version;
    SDL_GetVersion(&version);
    if (version.major != 2 || version.minor != 26) return false;  // see the top
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        !info.info.wl.egl_window)
        return false;
    void* egl = dlopen("libwayland-egl.so.1", RTLD_NOW | RTLD_NOLOAD);
    void* resize = egl ? dlsym(egl, "wl_egl_window_resize") : nullptr;
    if (!resize) return false;
    wl_display* display = info.info.wl.display;
    // A queue of our own: SDL dispatches the default one.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy* viewporter = nullptr;
    wl_registry_add_listener(registry, &kRegistryListener, &viewporter);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    if (viewporter) {
        port.viewport = wl_proxy_marshal_constructor(viewporter, kGetViewport, &viewportInterface, nullptr,
                                                     info.info.wl.surface);
        // The viewport lives on without it.
        wl_proxy_marshal_flags(viewporter, 0, nullptr, wl_proxy_get_version(viewporter), WL_MARSHAL_FLAG_DESTROY);
    }
    wl_event_queue_destroy(queue);
    port.eglWindow = info.info.wl.egl_window;
    port.resize = resize;
    return port.viewport != nullptr;
}

}  // namespace

namespace compat {

bool compositorScaledSurface(WindowRecord& window, const PixelRect& from, const PixelRect& to, int width,
                             int height, PixelRect& placed) {
    if (!window.fullScreen || window.display.held || !onWayland() || !prepare(window)) return false;
    WaylandViewport& port = window.waylandViewport;
    // The buffer, in its pixels, covers the whole output at the picture's
    // scale: the picture at whole pixels in it, black around it, and the
    // viewport's source the output's part of it, to a fraction of a pixel.
    const double scale = static_cast<double>(to.width) / from.width;
    const double sourceWidth = width / scale, sourceHeight = height / scale;
    const double left = to.x / scale, top = (height - to.y - to.height) / scale;
    const int pictureX = static_cast<int>(std::ceil(left - 1e-9));
    const int pictureTop = static_cast<int>(std::ceil(top - 1e-9));
    const double sourceX = pictureX - left, sourceY = pictureTop - top;
    const int bufferWidth = static_cast<int>(std::ceil(sourceX + sourceWidth - 1e-9));
    const int bufferHeight = static_cast<int>(std::ceil(sourceY + sourceHeight - 1e-9));
    // In 1/256ths of a pixel, and never past the buffer's edge (a source
    // outside the buffer is a protocol error).
    const wl_fixed_t x = wl_fixed_from_double(sourceX), y = wl_fixed_from_double(sourceY);
    const wl_fixed_t w = std::min(wl_fixed_from_double(sourceWidth), wl_fixed_from_int(bufferWidth) - x);
    const wl_fixed_t h = std::min(wl_fixed_from_double(sourceHeight), wl_fixed_from_int(bufferHeight) - y);
    if (port.width != bufferWidth || port.height != bufferHeight) {
        reinterpret_cast<ResizeEglWindow>(port.resize)(static_cast<wl_egl_window*>(port.eglWindow), bufferWidth,
                                                       bufferHeight, 0, 0);
        port.width = bufferWidth;
        port.height = bufferHeight;
    }
    // Both go with the buffer the swap commits (two small requests a frame).
    wl_proxy_marshal(static_cast<wl_proxy*>(port.viewport), kSetSource, x, y, w, h);
    wl_proxy_marshal(static_cast<wl_proxy*>(port.viewport), kSetDestination, width, height);
    placed = PixelRect{pictureX, bufferHeight - pictureTop - from.height, from.width, from.height};
    return true;
}

void endCompositorScaling(WindowRecord& window) {
    WaylandViewport& port = window.waylandViewport;
    if (!port.viewport || port.width == 0) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window.sdl, &width, &height);
    reinterpret_cast<ResizeEglWindow>(port.resize)(static_cast<wl_egl_window*>(port.eglWindow), width, height, 0, 0);
    const wl_fixed_t unset = wl_fixed_from_int(-1);
    wl_proxy_marshal(static_cast<wl_proxy*>(port.viewport), kSetSource, unset, unset, unset, unset);
    wl_proxy_marshal(static_cast<wl_proxy*>(port.viewport), kSetDestination, -1, -1);
    port.width = port.height = 0;
}

void releaseWaylandViewport(WindowRecord& window) {
    WaylandViewport& port = window.waylandViewport;
    if (auto* viewport = static_cast<wl_proxy*>(port.viewport))
        wl_proxy_marshal_flags(viewport, 0, nullptr, wl_proxy_get_version(viewport), WL_MARSHAL_FLAG_DESTROY);
    port = WaylandViewport{};
}

}  // namespace compat
