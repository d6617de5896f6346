// SetWindowTextA / GetWindowTextA: the window's caption is its SDL title.
#include <algorithm>
#include <cstring>

#include "compat/Win32Private.h"

// Both calls read or write the title that SDL holds, with no copy in the record, and refuse a
// window whose destruction has begun.
BOOL SetWindowTextA(HWND window, LPCSTR text) {
    compat::WindowRecord* record = compat::findWindow(window);
    if (!record || record->destroying) {
        compat::report("Win32", "SetWindowTextA: not a window (destroyed or never made)");
        return FALSE;
    }
    SDL_SetWindowTitle(record->sdl, text ? text : "");
    return TRUE;
}

int GetWindowTextA(HWND window, char* text, int size) {
    if (!text || size <= 0) return 0;
    // Leaves an empty string for the caller even when the lookup below fails.
    text[0] = '\0';
    compat::WindowRecord* record = compat::findWindow(window);
    if (!record || record->destroying) {
        compat::report("Win32", "GetWindowTextA: not a window (destroyed or never made)");
        return 0;
    }
    const char* title = SDL_GetWindowTitle(record->sdl);
    // Keeps one byte for the terminator: size 4 and title "velta" give "vel" and return 3.
    const size_t length = std::min(std::strlen(title), static_cast<size_t>(size - 1));
    std::memcpy(text, title, length);
    text[length] = '\0';
    return static_cast<int>(length);
}
