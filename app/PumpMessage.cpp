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

bool waitForMessage(uint32_t timeoutMs) {
    // A failed wait (no window left) has nothing to wait for: the pump takes
    // it from there.
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT) != WAIT_TIMEOUT;
}
