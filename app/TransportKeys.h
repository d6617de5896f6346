#pragma once
// The keys of a playing show: Space pauses and resumes, Left and Right seek
// by a second (five with Shift), Home goes to the start, . and , step one
// 60 fps frame forward and back (pausing the show), [ and ] set the loop's
// start and end at the nearest beat of a show with a tempo (with Shift, or
// without a tempo, at the time shown), Page Down and Page Up go to the next
// and previous event, Up and Down a bar forward and back (with a tempo);
// F12 or S saves the frame on the screen. A seek while paused plays a moment
// of the music there.
#include "compat/win32.h"

class Transport;

// Applies one key press that moves about in the show; false (nothing done)
// for any other key.
bool applyTransportKey(Transport& transport, WPARAM key, bool shift);

// Whether the key saves the frame on the screen (F12, S).
bool isSaveFrameKey(WPARAM key);
