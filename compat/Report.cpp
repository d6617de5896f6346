/*
 * Keeps the latest failure as one string for callers to read, or ends the process for a call that
 * cannot be honoured.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/Platform.h"
#include "compat/Win32Shared.h"

namespace compat {

void report(const char* subsystem, const std::string& what) {
    platform().lastError = std::string(subsystem) + ": " + what;
}

void unsupported(const char* call, const std::string& what) {
    std::fprintf(stderr, "compat: %s: not supported by this stand-in: %s\n", call, what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace compat

// Points into the stored string, so a later report() can invalidate it.
const char* compatLastError() { return compat::platform().lastError.c_str(); }
