/*
 * Turns the window handle into its record and passes the work on, refusing unknown windows and
 * ones being destroyed.
 */
#include "compat/ScaledCopy.h"

#include "compat/Platform.h"
#include "compat/Win32Private.h"

bool compatPrepareScaledCopy(HWND handle, int width, int height, int64_t& microseconds) {
    compat::WindowRecord* window = compat::findWindow(handle);
    if (!window || window->destroying) return false;
    return compat::prepareScaledCopy(*window, width, height, microseconds);
}
