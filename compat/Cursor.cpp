// The cursor's display counter: shown while it is 0 or more.
#include "compat/Win32Private.h"

namespace {
int cursorCounter = 0;
}  // namespace

int ShowCursor(BOOL show) {
    cursorCounter += show ? 1 : -1;
    if (compat::videoStarted()) SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCounter;
}
