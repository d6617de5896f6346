#pragma once
// Rendering that nobody watches (fixed-rate capture): the GL window stays
// hidden, works without a display, and its frames are read back from the
// window's virtual display.
//
// Contract:
//   compatRenderOffscreen()   before the first window is made. Windows made
//       afterwards are never shown (ShowWindow only records the state). With
//       no display (neither DISPLAY nor WAYLAND_DISPLAY set, and no
//       SDL_VIDEODRIVER chosen) SDL's offscreen driver is used.
//   compatHoldVirtualDisplay(window)
//       the window's context must be current. Binds the window's off-screen
//       framebuffer as the default framebuffer and keeps it bound, whatever
//       the drawable's size. false when the driver has no framebuffer
//       objects: frames are then read from the window's back buffer.
//   compatHoldVirtualDisplay(window, width, height)
//       the same with a framebuffer of width x height: the frames' size,
//       whatever the window's (it is never shown).
//   compatEndFrame()
//       the frame drawn in the current context is complete, read or not: no
//       swap will pace it, so this keeps at most two frames in flight.
//   compatLargestPicture(width, height)
//       the largest frame the current context can draw: its viewport limit
//       and its largest renderbuffer, or without framebuffer objects its
//       window's size; false when none of our windows' contexts is current.
//   compatReadFrame(window, rows)
//       the picture drawn since the last clear, at the size it is drawn (the
//       window's client size while held), as 8-bit BGRA
//       rows (the renderer's own layout), top row first. false for a stale window or one whose context
//       is not current.
#include <cstdint>
#include <vector>

#include "compat/win32.h"

void compatRenderOffscreen();
bool compatRendersOffscreen();
bool compatHoldVirtualDisplay(HWND window);
bool compatHoldVirtualDisplay(HWND window, int width, int height);
void compatEndFrame();
bool compatLargestPicture(int& width, int& height);
bool compatReadFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height);
