#include "app/FramePacer.h"

namespace {

constexpr int kDefaultRefreshHz = 60;
// Frames this much quicker than a refresh, this many in a row: the swaps are
// not waiting. Real vsync has a swap or two run ahead at most (buffers that
// are free), never a run of them.
constexpr int kQuickFramesToPace = 8;

}  // namespace

FramePacer::FramePacer(int refreshHz, bool vsyncSet)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
          1'000'000'000 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)))),
      pacing_(!vsyncSet) {}

FramePacer::Clock::time_point FramePacer::framePresented(Clock::time_point now) {
    if (!pacing_) {
        const bool quick = presented_ && now - previous_ < period_ * 3 / 4;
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
    if (next < now) next = now;  // late: start afresh from here
    previous_ = next;
    return next;
}
