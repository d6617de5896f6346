#include <SDL.h>

#include "compat/win32.h"

// SDL's millisecond counter works before SDL_Init and wraps after 49.7 days,
// like the original.
DWORD GetTickCount() { return static_cast<DWORD>(SDL_GetTicks()); }
