// The page draws its canvas at the size it is given: nothing is scaled by
// velta there (the browser scales the canvas), so there is no copy to prepare.
#include "compat/ScaledCopy.h"

bool compatPrepareScaledCopy(HWND, int, int, int64_t& microseconds) {
    microseconds = 0;
    return false;
}
