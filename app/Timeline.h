#pragma once
// The show's script: performs the event scheduled at `time` (the scheduled
// time, not the clock's) and returns the time of the next event, or -1 when
// the show is over (at the show's length); 0 for a
// time that is no event's. The events are those of the scene's show
// (Demo::showModel, the built-in show unless set), built into Demo::show on
// the first call.
#include <cstdint>

class Demo;

int32_t runTimelineEvent(int32_t time, Demo& demo);

// Builds the scene's show again, so it can be played again from 0 in the
// same process: every layer at its class defaults, the stack empty, the
// blob's shape sequence from its first draw, channel 0 at full volume and no
// root layer.
void resetTimeline(Demo& demo);
