#pragma once
// Private to compat/: the thread's one message queue, shared by the native
// stand-in and the browser's. Each platform turns its events into messages
// (pollEvents), waits in its own way (GetMessageA, MsgWaitForMultipleObjects)
// and says which procedure a window has; the queue and the calls that only
// look at it (PeekMessageA, TranslateMessage, DispatchMessageA,
// PostMessageA, PostQuitMessage) are here. The quit message is taken once
// the queue is empty, so messages posted before it come first.
#include "compat/win32.h"

namespace compat {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a WM_PAINT for the window waits already.
bool paintQueued(HWND window);
// Turns the platform's pending events into messages first; then the next
// message without removing it, false when there is none.
bool peekNext(MSG* msg);
// Removes the message peekNext gave.
void removeNext();
// A filter this stand-in does not implement aborts naming the call.
void checkFilter(const char* call, HWND window, UINT filterMin, UINT filterMax);

// ---- Each platform's --------------------------------------------------------------
// Its events since the last look, as messages (postMessage).
void pollEvents();
// The procedure of a live window, or null.
WNDPROC windowProcedure(HWND window);

}  // namespace compat
