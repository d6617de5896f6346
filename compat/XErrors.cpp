// X protocol errors as compat's failures. Xlib's own handler prints a
// multi-line report and exits the process: a driver that cannot make a
// context (no DRI driver: GLX refuses the context with BadValue) would end
// velta there, before any line of its own.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <string>

#include "compat/Platform.h"
#include "compat/Win32Private.h"

namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);


int recordError(Display* display, XErrorEvent* event) {
    ++compat::platform().xErrors.count;
    char text[160] = "";
    if (void* errorText = compat::platform().xErrors.errorText)
        reinterpret_cast<GetErrorText>(errorText)(display, event->error_code, text, sizeof text);
    compat::report("X11", "the X server refused request " + std::to_string(event->request_code) + "." +
                              std::to_string(event->minor_code) + " (" + text + ")");
    return 0;
}

}  // namespace

namespace compat {

void catchXErrors() {
    bool& caught = platform().xErrors.caught;
    if (caught) return;
    // The X library SDL's video has loaded (SDL opens it itself): this
    // process has one error handler, whoever installs it.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    platform().xErrors.errorText = dlsym(library, "XGetErrorText");
    if (!setHandler) return;
    setHandler(recordError);
    caught = true;
}

}  // namespace compat
