#include "app/Timeline.h"

// Until the events are written the show is an empty 46 seconds: one event at
// 0 and the end at 46000.
int32_t runTimelineEvent(int32_t time, Demo&) { return time < 46000 ? 46000 : -1; }
