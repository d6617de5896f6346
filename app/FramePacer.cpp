#include "app/FramePacer.h"

namespace {

constexpr int kDefaultRefreshHz = 60;
// Frames under nine tenths of a refresh, this many in a row: the swaps are
// not waiting. Real vsync has a swap or two run ahead at most (buffers that
// are free), never a run of them. A software renderer at full screen takes
// 13 to 15 ms a frame at 60 Hz: a tighter bound would leave it unpaced, each
// frame's time measured up to a finish that stalls its pipeline.
constexpr int kQuickFramesToPace = 8;

}  // namespace

FramePacer::FramePacer(int refreshHz, bool vsyncSet)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
          1'000'000'000 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)))),
      pacing_(!vsyncSet) {}

FramePacer::Clock::time_point FramePacer::framePresented(Clock::time_point now) {
    if (!pacing_) {
        const bool quick = presented_ && now - previous_ < period_ * 9 / 10;
        quickFrames_ = quick ? quickFrames_ + 1 : 0;
        presented_ = true;
        previous_ = now;
        if (quickFrames_ < kQuickFramesToPace) return now;
        pacing_ = true;
    } else if (!presented_) {
        presented_ = true;
        previous_ = now;
    }
    Clock::time_point next = previous_ + period_;
    // A frame a little late (a busy moment on a machine near its limit) is
    // made up by the next, which starts at once: the rate stays the
    // refresh's while frames take less than a period on average. A whole
    // period behind (a stall, a seek), the count starts afresh from here.
    if (now - next >= period_) next = now;
    previous_ = next;
    return next < now ? now : next;
}
