// Asks a Wayland compositor, before SDL meets it, whether it offers a seat.
// SDL 2.26 dies inside its Wayland start-up (a null input in its mouse set-up)
// on a compositor without one, such as a headless Weston.
#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

struct Globals {
    bool seat = false;
};

void announce(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) static_cast<Globals*>(data)->seat = true;
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {announce, withdraw};

// libwayland writes its complaints (an unset XDG_RUNTIME_DIR, a refused
// connection) to stderr; velta says why in its own one line instead.
std::string& libraryMessage() { return compat::platform().waylandSeat.libraryMessage; }

void keepMessage(const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    libraryMessage() = text;
    while (!libraryMessage().empty() && (libraryMessage().back() == '\n' || libraryMessage().back() == '.'))
        libraryMessage().pop_back();
}

}  // namespace

namespace compat {

WaylandSeat probeWaylandSeat(std::string& why) {
    wl_log_set_handler_client(keepMessage);
    libraryMessage().clear();
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const std::string display = std::string("the Wayland display ") + (name && *name ? name : "wayland-0");
    wl_display* connection = wl_display_connect(nullptr);
    if (!connection) {
        why = "cannot connect to " + display + " (" +
              (libraryMessage().empty() ? std::string(std::strerror(errno)) : libraryMessage()) + ")";
        return WaylandSeat::Unreachable;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &registryListener, &globals);
    // Every global is announced before the compositor answers the round trip.
    const bool answered = wl_display_roundtrip(connection) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    if (!answered) {
        why = display + " closed the connection";
        return WaylandSeat::Unreachable;
    }
    if (!globals.seat) {
        why = display + " offers no seat (no keyboard, no pointer: nothing could end the show)";
        return WaylandSeat::Missing;
    }
    return WaylandSeat::Offered;
}

}  // namespace compat
