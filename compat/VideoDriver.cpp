// Which of SDL's video drivers shows velta's windows. A Wayland session is
// shown natively (XWayland scales and blurs on HiDPI outputs), X11 is the
// fallback; SDL_VIDEODRIVER decides when set.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compat/Win32Private.h"

namespace {

// The video drivers whose windows a person can see.
bool showsWindows(const char* driver) {
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL_VIDEODRIVER is a comma-separated list of drivers to try in turn.
bool listsWayland(const std::string& drivers) {
    return (',' + drivers + ',').find(",wayland,") != std::string::npos;
}

// Why SDL could not start `driver` (null: the one SDL_VIDEODRIVER names),
// with SDL's own words kept: "cannot connect" alone hid other reasons (a
// library that did not load, a refused client).
std::string startFailure(const char* driver) {
    const std::string sdlReason = SDL_GetError();
    if (driver && std::strcmp(driver, "x11") == 0)
        return std::string("cannot connect to the X display ") + std::getenv("DISPLAY") + " (" + sdlReason + ")";
    if (driver && std::strcmp(driver, "wayland") == 0)
        return std::string("cannot start on the Wayland display ") + std::getenv("WAYLAND_DISPLAY") + " (" +
               sdlReason + ")";
    return "cannot start video: " + sdlReason;
}

void addReason(std::string& reasons, const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; }


// The drivers to try, in order (null: whatever SDL_VIDEODRIVER says); false,
// with every display's reason, when there is none. Left to itself, SDL
// settles on a driver that draws for no one (offscreen) when there is no
// display, and libwayland complains on stderr on the way: so only the
// displays the environment names are tried. A compositor is asked for its
// seat before SDL starts on it: without one SDL's start-up crashes.
bool chooseDrivers(std::vector<const char*>& candidates, std::string& failures) {
    if (isSet("SDL_VIDEODRIVER")) {
        const std::string drivers = std::getenv("SDL_VIDEODRIVER");
        std::string why;
        if (listsWayland(drivers) && compat::probeWaylandSeat(why) == compat::WaylandSeat::Missing) {
            failures = "SDL_VIDEODRIVER=" + drivers + ": " + why;
            return false;
        }
        candidates.push_back(nullptr);
        return true;
    }
    if (isSet("WAYLAND_DISPLAY")) {
        std::string why;
        if (compat::probeWaylandSeat(why) == compat::WaylandSeat::Offered) candidates.push_back("wayland");
        else addReason(failures, why);
    }
    if (isSet("DISPLAY")) candidates.push_back("x11");
    if (candidates.empty() && failures.empty()) failures = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return !candidates.empty();
}

}  // namespace

namespace compat {

bool startVisibleVideo() {
    std::vector<const char*> candidates;
    std::string failures;
    if (!chooseDrivers(candidates, failures)) {
        report("SDL", failures);
        return false;
    }
    for (const char* driver : candidates) {
        if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            addReason(failures, startFailure(driver));
            continue;
        }
        if (showsWindows(SDL_GetCurrentVideoDriver())) {
            if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) compat::catchXErrors();
            return true;
        }
        failures = std::string("SDL_VIDEODRIVER=") + std::getenv("SDL_VIDEODRIVER") + " shows no window";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    report("SDL", failures);
    return false;
}

bool onWayland() {
    const char* driver = videoStarted() ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver && std::strcmp(driver, "wayland") == 0;
}

}  // namespace compat
