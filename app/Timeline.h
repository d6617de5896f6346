#pragma once
// The show's script: performs the event scheduled at `time` (the scheduled
// time, not the clock's) and returns the time of the next event, or -1 when
// the show is over (at 46000 ms).
#include <cstdint>

class Demo;

int32_t runTimelineEvent(int32_t time, Demo& demo);
