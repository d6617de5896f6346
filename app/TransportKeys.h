#pragma once
// The keys that move about in a playing show: Space pauses and resumes,
// Left and Right seek by a second (five with Shift), Home goes to the start,
// [ and ] set the loop's start and end at the time shown.
#include "compat/win32.h"

class Transport;

// Applies one key press; false (nothing done) for any other key.
bool applyTransportKey(Transport& transport, WPARAM key, bool shift);
