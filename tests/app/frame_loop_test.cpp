// The frame loop driven by a test clock on a real GL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/PumpMessage.h"
#include "compat/win32.h"
#include "layers/Layer.h"
#include "tests/support/GlTest.h"

namespace {

class RecordingLayer : public Layer {
public:
    void draw(int32_t time) override { renders.push_back(time); }
    std::vector<int32_t> renders;
};

struct Event {
    int32_t scheduled;
    int32_t clock;  // the clock's time on the pass that performed it
    int pass;
};

// Everything the hooks see, shared through one global: the timeline hook is a
// plain function.
struct Show {
    uint32_t ticks = 0;
    int pass = 0;
    int32_t passTime = 0;
    std::vector<Event> events;
    std::vector<int32_t> presents;
    RecordingLayer layer;
    int32_t spacing = 100;  // the timeline's events lie this far apart
    int32_t end = 1000;     // and the show ends here
    FrameClock clock{[this] { return ticks; }};
};
Show* show = nullptr;

int32_t scriptedTimeline(int32_t time, Demo& demo) {
    show->events.push_back(Event{time, show->clock.elapsedMs(), show->pass});
    if (time == 0) demo.root = &show->layer;
    if (time >= show->end) return -1;
    return time + show->spacing;
}

class FrameLoopTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        show = &current;
    }
    void TearDown() override { show = nullptr; }

    // A loop whose pump advances the clock by step(pass) ms and says quit
    // after `maxPasses` passes.
    LoopEnd run(Demo& demo, std::function<uint32_t(int pass)> step, int maxPasses = 1000) {
        FrameLoopHooks hooks;
        hooks.timeline = scriptedTimeline;
        hooks.present = [](int32_t time) { show->presents.push_back(time); };
        hooks.pumpMessage = [step, maxPasses] {
            if (show->pass >= maxPasses) return false;
            ++show->pass;
            show->ticks += step(show->pass);
            return true;
        };
        return runFrameLoop(demo, current.clock, hooks);
    }

    Show current;  // fresh for every test
};

TEST_F(FrameLoopTest, OneEventPerPassWithItsScheduledTimeAndCatchingUpAfterAStall) {
    Demo demo;
    current.ticks = 5000;
    // 10 ms passes, but the pump before pass 5 stalls for 450 ms.
    LoopEnd end = run(demo, [](int pass) { return pass == 5 ? 450u : 10u; });
    EXPECT_EQ(end, LoopEnd::ShowOver);

    ASSERT_EQ(current.events.size(), 11u);
    for (size_t i = 0; i < current.events.size(); ++i) {
        const Event& e = current.events[i];
        EXPECT_EQ(e.scheduled, static_cast<int32_t>(i) * 100) << i;
        EXPECT_GE(e.clock, e.scheduled) << "never before its time";
        if (i > 0) {
            EXPECT_GT(e.pass, current.events[i - 1].pass) << "at most one event per pass";
        }
    }
    // The first pass performs the event at 0 and already renders the scene.
    EXPECT_EQ(current.events[0].pass, 1);
    ASSERT_FALSE(current.layer.renders.empty());
    EXPECT_EQ(current.layer.renders[0], 10);

    // After the stall (t = 490 on pass 5) the events at 100 .. 400 are
    // performed on passes 5, 6, 7, 8, each with its scheduled time.
    const int32_t stalled[] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(current.events[1 + i].pass, 5 + i);
        EXPECT_EQ(current.events[1 + i].scheduled, stalled[i]);
    }
    // Render and present see the clock's time, once per pass.
    EXPECT_EQ(current.layer.renders, current.presents);
    for (size_t i = 1; i < current.presents.size(); ++i) EXPECT_GT(current.presents[i], current.presents[i - 1]);
}

TEST_F(FrameLoopTest, TheEndOfTheShowClearsButNeitherRendersNorPresents) {
    Demo demo;
    current.end = 200;
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);

    LoopEnd end = run(demo, [](int) { return 60u; });
    EXPECT_EQ(end, LoopEnd::ShowOver);
    ASSERT_EQ(current.events.back().scheduled, 200);
    int lastPass = current.events.back().pass;
    EXPECT_EQ(static_cast<int>(current.presents.size()), lastPass - 1) << "no present on the last pass";
    EXPECT_EQ(current.layer.renders.size(), current.presents.size());
    EXPECT_EQ(pixelAt(5, 5), 0xFF00FF00u) << "the last pass cleared";
}

TEST_F(FrameLoopTest, AQuitMessageFirstSkipsTheLoop) {
    Demo demo;
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);

    PostQuitMessage(0);
    FrameLoopHooks hooks;
    hooks.pumpMessage = pumpMessage;  // the real message queue
    hooks.timeline = scriptedTimeline;
    hooks.present = [](int32_t time) { show->presents.push_back(time); };
    EXPECT_EQ(runFrameLoop(demo, current.clock, hooks), LoopEnd::Quit);
    EXPECT_TRUE(current.events.empty());
    EXPECT_TRUE(current.presents.empty());
    EXPECT_EQ(pixelAt(5, 5), 0xFFFF0000u) << "not even a clear";
}

TEST_F(FrameLoopTest, AQuitMessageDuringTheShowEndsAfterThatPassesPresent) {
    Demo demo;
    LoopEnd end = run(demo, [](int) { return 10u; }, 7);
    EXPECT_EQ(end, LoopEnd::Quit);
    EXPECT_EQ(current.presents.size(), 7u);
}

TEST_F(FrameLoopTest, ATickCountWrapDuringTheShowDoesNotDisturbTime) {
    Demo demo;
    current.ticks = 0xFFFFFF00u;  // wraps 256 ms into the show
    current.spacing = 200;
    current.end = 600;
    run(demo, [](int) { return 100u; });
    ASSERT_EQ(current.events.size(), 4u);
    for (size_t i = 0; i < current.events.size(); ++i) {
        EXPECT_EQ(current.events[i].scheduled, static_cast<int32_t>(i) * 200);
        // The pump before the first pass already moved the clock to 100.
        int32_t due = i == 0 ? 100 : current.events[i].scheduled;
        EXPECT_EQ(current.events[i].clock, due) << "performed on the pass it fell due";
    }
    const std::vector<int32_t> expected = {100, 200, 300, 400, 500};
    EXPECT_EQ(current.presents, expected);
}

TEST(FrameClock, ElapsedIsAWrappingSubtractionReadAsSigned) {
    uint32_t ticks = 0xFFFFFFF0u;
    FrameClock clock([&ticks] { return ticks; });
    clock.start();
    EXPECT_EQ(clock.elapsedMs(), 0);
    ticks = 0x10u;
    EXPECT_EQ(clock.elapsedMs(), 32);
    ticks = 0xFFFFFFF0u + 46000u;
    EXPECT_EQ(clock.elapsedMs(), 46000);
}

TEST(FrameClock, TheDefaultClockFollowsGetTickCount) {
    FrameClock clock;
    clock.start();
    DWORD begin = GetTickCount();
    while (GetTickCount() - begin < 20) {
    }
    int32_t elapsed = clock.elapsedMs();
    EXPECT_GE(elapsed, 20);
    EXPECT_LT(elapsed, 1000);
}

}  // namespace
