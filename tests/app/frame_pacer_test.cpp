// When live frames are paced to the refresh rate, and how: a pure
// calculation on given times.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/FramePacer.h"

namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// Presents `count` frames, each `drawMs` after the pass started (when the
// pacer said); returns the pass starts.
std::vector<Clock::time_point> run(FramePacer& pacer, Clock::time_point& now, int count, int drawMs) {
    std::vector<Clock::time_point> starts;
    for (int i = 0; i < count; ++i) {
        starts.push_back(now);
        now = pacer.framePresented(now + milliseconds(drawMs));
    }
    return starts;
}

TEST(FramePacer, WithoutVsyncPassesStartOneRefreshApartAndALateFrameDoesNotMakeTheNextHurry) {
    FramePacer pacer(0, false);  // no rate reported: 60 Hz
    EXPECT_TRUE(pacer.pacing());
    EXPECT_EQ(pacer.period(), std::chrono::nanoseconds(16'666'666));
    Clock::time_point now{};
    std::vector<Clock::time_point> starts = run(pacer, now, 10, 3);
    // The count starts at the first present.
    EXPECT_EQ(starts[1], Clock::time_point{} + milliseconds(3) + pacer.period());
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], pacer.period()) << i;
    // A 50 ms frame: the next starts when it is done, then a period apart again.
    const Clock::time_point late = now;
    now = pacer.framePresented(now + milliseconds(50));
    EXPECT_EQ(now, late + milliseconds(50));
    starts = run(pacer, now, 3, 3);
    EXPECT_EQ(starts[1] - starts[0], pacer.period());
    EXPECT_EQ(starts[2] - starts[1], pacer.period());
}

TEST(FramePacer, AcceptedVsyncIsTrustedUntilSwapsRunAheadOfTheRefresh) {
    FramePacer pacer(100, true);  // a 100 Hz display
    EXPECT_EQ(pacer.period(), milliseconds(10));
    Clock::time_point now{};
    // Swaps that wait for the refresh, and slow frames: nothing to add.
    run(pacer, now, 20, 10);
    run(pacer, now, 20, 25);
    EXPECT_FALSE(pacer.pacing());
    // A few quick ones (buffers that were free) do not start it either.
    for (int i = 0; i < 7; ++i) now = pacer.framePresented(now + milliseconds(2));
    run(pacer, now, 1, 10);
    EXPECT_FALSE(pacer.pacing());
    // Eight in a row: the swaps are not waiting.
    for (int i = 0; i < 8; ++i) now = pacer.framePresented(now + milliseconds(2));
    EXPECT_TRUE(pacer.pacing());
    const std::vector<Clock::time_point> starts = run(pacer, now, 5, 2);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], milliseconds(10)) << i;
}

}  // namespace
