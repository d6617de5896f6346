#pragma once
// The full screen's scaled copy: a picture drawn off-screen at a smaller
// size (a display mode set with ChangeDisplaySettingsA) is copied scaled into
// the window's picture at every SwapBuffers.
//
// Contract:
//   compatPrepareScaledCopy(window, width, height, microseconds)
//       the window's context must be current. Makes that copy once from a
//       black width x height picture, as a present makes it but unseen (GL's
//       copy into the back buffer, which the next frame draws over; the X
//       server's into a picture of its own), and waits for it, twice: what
//       the driver does the first time (a software renderer compiles GL's
//       copy, tens of milliseconds) is done before any frame needs it, and
//       `microseconds` is what the second copy took, the copy's own cost.
//       false (nothing done) when the window cannot scale a picture (no
//       framebuffer objects, a size it cannot make) or is on Wayland, where
//       the compositor scales out of the frame's sight.
#include <cstdint>

#include "compat/win32.h"

bool compatPrepareScaledCopy(HWND window, int width, int height, int64_t& microseconds);
