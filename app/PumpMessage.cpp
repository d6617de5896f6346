#include "app/PumpMessage.h"

#include "compat/win32.h"

bool pumpMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return true;
    if (GetMessageA(&msg, nullptr, 0, 0) == 0) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}
