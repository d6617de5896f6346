#pragma once
// Seeking is replaying: the show's state at a time depends on the frames that
// led there (which events were performed, when the blob last changed shape),
// so to stand at time T the show is reset and played forward to T without
// drawing.
#include <cstdint>

#include "capture/FrameRate.h"

class Demo;

// The frames a seek passes through: those of a capture at its default rate,
// so a seek to T shows what `--capture` draws at T.
inline constexpr FrameRate kReplayRate{60, 1};

using TimelineStep = int32_t (*)(int32_t time, Demo& demo);

// Resets the timeline and passes every frame time floor(k * 1000 / rate)
// below `target` as the frame loop would (at most one event per pass, each
// with its scheduled time), advancing what layers keep from frame to frame
// (the blob's morph schedule, the music's volume) without drawing anything.
// Returns the next event's time, which the frame loop continues with at
// `target`; -1 when the show ended before `target`.
int32_t replayShowTo(Demo& demo, int32_t target, const FrameRate& rate = kReplayRate,
                     TimelineStep timeline = nullptr);

// The part of one frame that is not drawing: the scene's root advanced to
// `time` (Layer::advance), so the blob layers run their morph schedule and
// the volume layers set the music's volume as drawing would. Touches no GL
// state.
void advanceWithoutDrawing(Demo& demo, int32_t time);
