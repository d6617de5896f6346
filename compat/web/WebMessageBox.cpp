// A page cannot stop for a box: it asks its question as its first screen,
// before the show starts, and starts the show with the answer
// (--fullscreen or --windowed). A box asked for all the same is refused.
#include "compat/web/WebPrivate.h"

int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT type) {
    if (type != MB_YESNO) compat::unsupported("MessageBoxA", "box type " + std::to_string(type));
    compat::report("Win32", "MessageBoxA: the page asks its question before the show starts");
    return 0;
}
