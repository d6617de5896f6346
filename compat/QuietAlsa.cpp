#include "compat/QuietAlsa.h"

#include <dlfcn.h>

#include "compat/Platform.h"

namespace {

// ALSA's handler type (snd_lib_error_handler_t).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void dropMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

namespace compat {

void quietAlsa() {
    bool& done = platform().sound.alsaQuiet;
    if (done) return;
    done = true;
    // SDL reaches ALSA through the one shared libasound, so the handler set
    // here is the one its calls report through. The library stays loaded:
    // closing it could take the handler away while SDL still uses ALSA.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(dropMessage);
}

}  // namespace compat
