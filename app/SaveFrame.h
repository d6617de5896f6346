#pragma once
// The frame on the screen saved as a PNG file in the working directory,
// named by its show time: "velta-" and the time in milliseconds, at least six
// digits, then ".png" (velta-024000.png at 24 s), so the names sort by time.
// A name already taken gets "-2", "-3", ... before ".png": a saved frame
// never replaces a file.
#include <cstdint>
#include <functional>
#include <string>

#include "compat/win32.h"

// The first name of the scheme above for which `taken` is false.
std::string savedFrameName(int32_t showTimeMs, const std::function<bool(const std::string& name)>& taken);

// Reads the picture drawn into `window` (its context current, before the
// swap) without the black bars around it, at the size it is drawn, and
// writes it whole under the next free name, as the tools write their
// outputs. True with `message` saying where; false with why not.
bool saveShownFrame(HWND window, int32_t showTimeMs, std::string& message);
