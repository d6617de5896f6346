// One path for every failure of the browser's stand-in: the latest reason,
// "<subsystem>: <what>", kept for compatLastError.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/web/WebPrivate.h"

namespace {
std::string lastError;
}

namespace compat {

void report(const char* subsystem, const std::string& what) { lastError = std::string(subsystem) + ": " + what; }

void unsupported(const char* call, const std::string& what) {
    std::fprintf(stderr, "compat: %s: not supported: %s\n", call, what.c_str());
    std::abort();
}

}  // namespace compat

const char* compatLastError() { return lastError.c_str(); }
