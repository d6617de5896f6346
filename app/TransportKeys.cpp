/*
 * Maps a virtual-key code to one call on Transport and returns whether a case took it; the save
 * keys match none of those cases, so a caller has to ask isSaveFrameKey separately.
 */
#include "app/TransportKeys.h"

#include "app/Transport.h"

bool applyTransportKey(Transport& transport, WPARAM key, bool shift) {
    // Signed, so Left passes the same step negated: Right moves by 1000 ms, Left with Shift by
    // -5000.
    const int32_t step = shift ? 5000 : 1000;
    switch (key) {
    case VK_SPACE:
        transport.togglePause();
        return true;
    case VK_LEFT:
        transport.seekBy(-step);
        return true;
    case VK_RIGHT:
        transport.seekBy(step);
        return true;
    case VK_HOME:
        transport.seekTo(0);
        return true;
    case VK_OEM_PERIOD:
        transport.stepFrame(1);
        return true;
    case VK_OEM_COMMA:
        transport.stepFrame(-1);
        return true;
    case VK_OEM_4:  // [: at the nearest beat; with Shift, the time shown
        transport.markLoopStart(!shift);
        return true;
    case VK_OEM_6:  // ]
        transport.markLoopEnd(!shift);
        return true;
    case VK_NEXT:  // Page Down
        transport.seekEvent(1);
        return true;
    case VK_PRIOR:  // Page Up
        transport.seekEvent(-1);
        return true;
    case VK_UP:
        transport.seekBar(1);
        return true;
    case VK_DOWN:
        transport.seekBar(-1);
        return true;
    default:
        return false;
    }
}

// A letter's virtual-key code is its capital's character code, so 'S' matches with or without
// Shift.
bool isSaveFrameKey(WPARAM key) { return key == VK_F12 || key == 'S'; }
