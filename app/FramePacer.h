#pragma once
// Live frames at the display's refresh rate when the display does not pace
// them itself. With vsync a swap waits for the refresh and nothing more is
// needed; a display without it (a virtual X server, a driver that ignores the
// swap interval) would take frames as fast as they can be drawn, burning a
// CPU for frames nobody sees. The pacer starts pacing when the swap interval
// could not be set, or once several frames in a row came under nine tenths of a
// refresh period (then the swaps do not wait); it stays on from then.
#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `refreshHz` as the display reports it; 0 (none reported) means 60.
    // `vsyncSet`: the swap interval was accepted.
    FramePacer(int refreshHz, bool vsyncSet);

    // After each present, with the time it returned: when the next pass may
    // start (`now` itself when there is no need to wait). Paced, passes
    // start a period apart; one late by less than a period is made up by the
    // next starting at once, and one a period or more late starts the count
    // afresh, so a stall does not make the next ones hurry.
    Clock::time_point framePresented(Clock::time_point now);

    bool pacing() const { return pacing_; }
    Clock::duration period() const { return period_; }

private:
    Clock::duration period_;
    bool pacing_;
    int quickFrames_ = 0;           // in a row, before pacing
    bool presented_ = false;        // a frame was presented before
    Clock::time_point previous_{};  // the last present (before pacing) or pass start (pacing)
};
