// A seek replays the show without drawing; the picture after it must be the
// one that playing from 0 draws, whichever way the seek went.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/ShowSeek.h"
#include "app/Timeline.h"
#include "compat/Sound.h"
#include "layers/BlobLayer.h"
#include "tests/support/BuiltinShowLayers.h"
#include "tests/support/GlTest.h"

namespace {

// Coarse frames keep the played reference quick to draw.
constexpr FrameRate kFiveFps{5, 1};
constexpr FrameRate kTenFps{10, 1};

// The blob over a pulsing full-screen quad, the first frame of the picture
// sequence (an event's own time), a generated picture while the blob moves.
const int32_t kMoments[] = {17000, 24000, 31000};

size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

class ShowSeekTest : public GlTest, protected BuiltinShowLayers {
protected:
    ShowSeekTest() : BuiltinShowLayers(demo) {}
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(demo.init());
        resetTimeline(demo);
    }

    // The show played from 0 through the frame loop at 5 frames a second;
    // the pictures it presents at the moments.
    std::map<int32_t, std::vector<uint32_t>> playFromZero() {
        uint32_t ticks = 0;
        int64_t frame = 0;
        FrameClock clock([&ticks] { return ticks; });
        std::map<int32_t, std::vector<uint32_t>> pictures;
        FrameLoopHooks hooks;
        hooks.pumpMessage = [&] {
            ticks = static_cast<uint32_t>(frameTimeMs(frame++, kFiveFps));
            return static_cast<int32_t>(ticks) <= kMoments[std::size(kMoments) - 1];
        };
        hooks.present = [&pictures](int32_t time) {
            for (int32_t moment : kMoments)
                if (time == moment) pictures[time] = readPixels(0, 0, 640, 480);
        };
        runFrameLoop(demo, clock, hooks);
        return pictures;
    }

    // The first pass of the frame loop at `time` after a seek returned `next`.
    std::vector<uint32_t> drawAfterSeek(int32_t time, int32_t next) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (time >= next) runTimelineEvent(next, demo);
        if (demo.root) demo.root->render(time);
        return readPixels(0, 0, 640, 480);
    }

    Demo demo;
};

TEST_F(ShowSeekTest, SeekingBackAndForthShowsWhatPlayingFromZeroShows) {
    const std::map<int32_t, std::vector<uint32_t>> played = playFromZero();
    ASSERT_EQ(played.size(), std::size(kMoments));
    // Back from the end of the play, further back, then forward again.
    for (int32_t target : {31000, 17000, 24000}) {
        SCOPED_TRACE(target);
        const int32_t next = replayShowTo(demo, target, kFiveFps);
        EXPECT_EQ(differingPixels(drawAfterSeek(target, next), played.at(target)), 0u);
    }
}

TEST_F(ShowSeekTest, TheBlobMorphsAsItWouldHaveAtTheFramesPassed) {
    // At 10 frames a second the 400 ms period is over on every fifth frame
    // of the blob (made at 10200): its shape changes at local 500, 1000, ...,
    // the last time before 16600 at 16200.
    replayShowTo(demo, 16600, kTenFps);
    ASSERT_NE(blobLayer(), nullptr);
    EXPECT_EQ(blobLayer()->mesh.lastShuffle, 16200 - 10200);
    const ShapeParams from = blobLayer()->mesh.from;
    const ShapeParams to = blobLayer()->mesh.to;
    // At 60 frames a second the shapes run on another schedule.
    replayShowTo(demo, 16600);
    EXPECT_NE(blobLayer()->mesh.lastShuffle, 16200 - 10200);
    // The same seek again lands on the same shapes: the random source was reset.
    replayShowTo(demo, 16600, kTenFps);
    EXPECT_EQ(blobLayer()->mesh.from, from);
    EXPECT_EQ(blobLayer()->mesh.to, to);
}

TEST_F(ShowSeekTest, AReplayLeavesTheMusicAtTheVolumeThePassedFramesSet) {
    // The show played from 0 at 5 frames a second into its fade (44 to 46 s):
    // channel 0's volume after each frame.
    uint32_t ticks = 0;
    int64_t frame = 0;
    FrameClock clock([&ticks] { return ticks; });
    std::map<int32_t, int> played;
    FrameLoopHooks hooks;
    hooks.pumpMessage = [&] {
        ticks = static_cast<uint32_t>(frameTimeMs(frame++, kFiveFps));
        return ticks < 45600;
    };
    hooks.present = [&played](int32_t time) { played[time] = soundChannelVolume(0); };
    runFrameLoop(demo, clock, hooks);
    ASSERT_EQ(played.at(43800), 255);
    ASSERT_LT(played.at(45400), played.at(44600)) << "the fade must move, or the seeks prove nothing";

    // Each seek leaves the volume the last frame before it set; one back to
    // before the fade puts it up again.
    for (int32_t target : {45500, 44700, 30000, 45000}) {
        SCOPED_TRACE(target);
        replayShowTo(demo, target, kFiveFps);
        const int32_t lastFrame = (target - 1) / 200 * 200;
        EXPECT_EQ(soundChannelVolume(0), played.at(lastFrame));
    }
}

// A timeline whose events lie closer together than the frames, as the frame
// loop meets it after a stall.
std::vector<int32_t>* performed = nullptr;

int32_t denseTimeline(int32_t time, Demo&) {
    performed->push_back(time);
    return time >= 600 ? -1 : time + 30;
}

TEST_F(ShowSeekTest, AReplayPerformsTheEventsAsTheFrameLoopDoes) {
    std::vector<int32_t> byLoop, byReplay;
    // The frame loop at 10 frames a second, passes at 0, 100, ..., 900 ms.
    performed = &byLoop;
    uint32_t ticks = 0;
    int64_t frame = 0;
    FrameClock clock([&ticks] { return ticks; });
    FrameLoopHooks hooks;
    hooks.timeline = denseTimeline;
    hooks.pumpMessage = [&] {
        ticks = static_cast<uint32_t>(frameTimeMs(frame++, kTenFps));
        return ticks < 1000;
    };
    hooks.present = [](int32_t) {};
    runFrameLoop(demo, clock, hooks);
    // The replay to 1000 ms at the same rate.
    performed = &byReplay;
    const int32_t next = replayShowTo(demo, 1000, kTenFps, denseTimeline);
    performed = nullptr;
    // One event per pass, each with its scheduled time: ten passes perform
    // 0, 30, ..., 270, and the loop goes on with 300.
    std::vector<int32_t> expected;
    for (int32_t time = 0; time < 300; time += 30) expected.push_back(time);
    EXPECT_EQ(byLoop, expected);
    EXPECT_EQ(byReplay, expected);
    EXPECT_EQ(next, 300);
}

TEST_F(ShowSeekTest, ASeekToTheStartOrPastTheEnd) {
    replayShowTo(demo, 30000);
    EXPECT_EQ(replayShowTo(demo, 0), 0) << "nothing performed: the first pass performs event 0";
    EXPECT_EQ(demo.root, nullptr);
    EXPECT_EQ(blobLayer(), nullptr);
    EXPECT_EQ(replayShowTo(demo, 47000), -1);
}

}  // namespace
