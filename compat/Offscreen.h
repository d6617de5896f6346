#pragma once
// Rendering that nobody watches (fixed-rate capture): the GL window stays
// hidden, works without a display, and its frames are read back from the
// window's virtual display.
//
// Contract:
//   compatRenderOffscreen()   before the first window is made. Windows made
//       afterwards are never shown (ShowWindow only records the state) and
//       are made on SDL's offscreen driver, whatever display the environment
//       names: nothing is connected to.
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
//   compatReadFrame(window, rows, width, height)
//       the picture drawn since the last clear, at the size it is drawn (the
//       held frame size while held), as 8-bit BGRA rows (the renderer's own
//       layout), top row first. false for a stale window or one whose
//       context is not current.
//   compatQueueFrame(window, rows, width, height, ready)
//       a held display's frame just drawn is sent to the renderer, and the
//       next frame is drawn into a second framebuffer meanwhile: a software
//       renderer rasterizes one frame on its threads while the program puts
//       the next together. `ready` says whether `rows` now hold the frame
//       queued before this one, as compatReadFrame gives a frame. Call it
//       after compatEndFrame: that wait has seen the queued frame finished,
//       so its read waits for nothing (else the read waits for every frame
//       sent, the one just drawn too, and the overlap is lost). Without a
//       second framebuffer (or a held display) the frame just drawn is read
//       at once and is ready. false as compatReadFrame.
//   compatTakeQueuedFrame(window, rows, width, height, ready)
//       the frame queued last, once no more are drawn; `ready` false when
//       none waits.
#include <cstdint>
#include <vector>

#include "compat/win32.h"

void compatRenderOffscreen();
bool compatHoldVirtualDisplay(HWND window);
bool compatHoldVirtualDisplay(HWND window, int width, int height);
void compatEndFrame();
bool compatLargestPicture(int& width, int& height);
bool compatReadFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height);
bool compatQueueFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height, bool& ready);
bool compatTakeQueuedFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height, bool& ready);
