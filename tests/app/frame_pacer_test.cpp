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

TEST(FramePacer, FramesALittleLateAreMadeUpSoTheRateStaysTheRefreshs) {
    FramePacer pacer(0, false);
    Clock::time_point now{};
    run(pacer, now, 2, 3);
    // 20 ms and 10 ms in turn: 15 ms on average, under the 16.7 ms period.
    // Each late one is followed by one that starts at once.
    std::vector<Clock::time_point> starts;
    for (int i = 0; i < 30; ++i) {
        starts.push_back(now);
        now = pacer.framePresented(now + milliseconds(i % 2 == 0 ? 20 : 10));
    }
    starts.push_back(now);
    EXPECT_EQ(starts.back() - starts.front(), 30 * pacer.period());
    for (size_t i = 1; i < starts.size(); i += 2) EXPECT_EQ(starts[i] - starts[i - 1], milliseconds(20)) << i;
    // A frame just under a period late is still made up; the next then
    // starts at once, and the one after on the old schedule.
    const Clock::time_point scheduled = now + pacer.period();
    now = pacer.framePresented(now + pacer.period() + pacer.period() - milliseconds(1));
    EXPECT_EQ(now, scheduled + pacer.period() - milliseconds(1));
    now = pacer.framePresented(now + milliseconds(1));
    EXPECT_EQ(now, scheduled + pacer.period());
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

TEST(FramePacer, FramesJustInsideTheRefreshStartThePacing) {
    // A software renderer's full screen: 14 ms frames where vsync was
    // accepted but never waits (60 Hz: 16.7 ms, nine tenths 15 ms).
    FramePacer pacer(60, true);
    Clock::time_point now{};
    run(pacer, now, 8, 16);
    EXPECT_FALSE(pacer.pacing()) << "frames a refresh apart are what vsync gives";
    run(pacer, now, 9, 14);
    EXPECT_TRUE(pacer.pacing());
}

}  // namespace
