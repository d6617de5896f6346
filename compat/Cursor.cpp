// The cursor's display counter: shown while it is 0 or more.
#include "compat/Platform.h"
#include "compat/Win32Private.h"

int ShowCursor(BOOL show) {
    int& cursorCounter = compat::platform().display.cursorCounter;
    cursorCounter += show ? 1 : -1;
    if (compat::videoStarted()) SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCounter;
}
