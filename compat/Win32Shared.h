#pragma once
// Private to compat/: what the native stand-in and the browser's (compat/web/)
// share: the one error-reporting path (Report.cpp) and the window classes
// (Win32Classes.cpp), which ask each platform's window records one question.
#include <string>

#include "compat/win32.h"

namespace compat {

// ---- Errors (Report.cpp) -------------------------------------------------------
// Records "<subsystem>: <what>" as the latest failure.
void report(const char* subsystem, const std::string& what);
// An argument this stand-in does not implement: names it on stderr and aborts.
[[noreturn]] void unsupported(const char* call, const std::string& what);

// ---- Classes (Win32Classes.cpp) ---------------------------------------------------
// The procedure of a registered class, or null.
WNDPROC classProcedure(const char* className);

// ---- Window records (each platform's) --------------------------------------------
// Whether a window of the class is alive (not being destroyed).
bool classHasWindows(const char* className);

}  // namespace compat
