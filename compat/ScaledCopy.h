#pragma once
// The full screen's scaled copy: a picture drawn off-screen at a smaller
// size (a display mode set with ChangeDisplaySettingsA) is copied scaled into
// the window's picture at every SwapBuffers.
//
// Contract:
//   compatPrepareScaledCopy(window, width, height, microseconds)
//       the window's context must be current. Makes that copy once from a
//       black width x height picture into the window's back buffer, bars
//       and all, and waits for it: what the driver does the first time (a
//       software renderer compiles the copy's code, tens of milliseconds)
//       is done before any frame needs it, and `microseconds` is what the
//       copy itself took. Nothing is shown; the next frame draws over it.
//       false (nothing done) when the window cannot scale a picture: no
//       framebuffer objects, or a size it cannot make.
#include <cstdint>

#include "compat/win32.h"

bool compatPrepareScaledCopy(HWND window, int width, int height, int64_t& microseconds);
