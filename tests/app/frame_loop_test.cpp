// The frame loop driven by a test clock on a real GL context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "anim/Keys.h"
#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/PumpMessage.h"
#include "compat/Sound.h"
#include "compat/win32.h"
#include "layers/Layer.h"
#include "layers/LayerStack.h"
#include "layers/VolumeLayer.h"
#include "tests/support/GlTest.h"

namespace {

class RecordingLayer : public Layer {
public:
    void draw(int32_t time) override { renders.push_back(time); }
    void advanceDraw(int32_t) override {}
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

// The same scripted show, its scene a stack of the recording layer and a
// volume layer fading the music in over the first second, played with and
// without undrawn passes: what each pass leaves behind.
struct Played {
    std::vector<Event> events;
    std::vector<int32_t> presents;
    std::vector<int> volumes;  // channel 0 at each present
    std::vector<int32_t> renders;
    uint32_t pixel = 0;  // at the end
};

LayerStack* fadingScene = nullptr;

int32_t fadingTimeline(int32_t time, Demo& demo) {
    if (time == 0) {
        demo.root = fadingScene;
        show->events.push_back(Event{time, show->clock.elapsedMs(), show->pass});
        return show->spacing;
    }
    return scriptedTimeline(time, demo);
}

class UndrawnPassTest : public FrameLoopTest {
protected:
    Played play(std::function<bool(int32_t)> draws) {
        current.ticks = 0;
        current.pass = 0;
        current.events.clear();
        current.presents.clear();
        current.layer.renders.clear();
        LayerStack scene(2);
        VolumeLayer fade;
        fade.volume.set(makeKeys(2, 0, 0.0, 1000, 1.0), kOwned);
        scene.setSlot(0, &current.layer, kBorrowed);
        scene.setSlot(1, &fade, kBorrowed);
        fadingScene = &scene;
        FSOUND_SetVolume(0, 255);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);

        Demo demo;
        Played played;
        FrameLoopHooks hooks;
        hooks.timeline = fadingTimeline;
        hooks.draws = std::move(draws);
        hooks.present = [&played](int32_t time) {
            played.presents.push_back(time);
            played.volumes.push_back(soundChannelVolume(0));
        };
        // 30 ms passes with one stall, so that events are caught up with on
        // undrawn passes as well.
        hooks.pumpMessage = [] {
            ++show->pass;
            show->ticks += show->pass == 4 ? 250u : 30u;
            return true;
        };
        EXPECT_EQ(runFrameLoop(demo, current.clock, hooks), LoopEnd::ShowOver);
        played.events = current.events;
        played.renders = current.layer.renders;
        played.pixel = pixelAt(5, 5);
        fadingScene = nullptr;
        return played;
    }
};

bool sameEvents(const std::vector<Event>& a, const std::vector<Event>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].scheduled != b[i].scheduled || a[i].clock != b[i].clock || a[i].pass != b[i].pass) return false;
    return true;
}

TEST_F(UndrawnPassTest, AnUndrawnPassPerformsItsEventAdvancesTheSceneAndPresentsButNeitherClearsNorRenders) {
    const Played drawn = play(nullptr);
    ASSERT_FALSE(drawn.renders.empty());
    EXPECT_EQ(drawn.renders, drawn.presents);
    EXPECT_EQ(drawn.pixel, 0xFF00FF00u) << "drawn passes clear";
    ASSERT_GT(drawn.volumes.size(), 10u);
    EXPECT_NE(drawn.volumes.front(), drawn.volumes[10]) << "the fade must move, or the volumes prove nothing";

    // Drawn from 500 ms on: the same events on the same passes, a present on
    // every pass, the volume set on every pass, renders only where drawn.
    const Played late = play([](int32_t time) { return time >= 500; });
    EXPECT_TRUE(sameEvents(late.events, drawn.events));
    EXPECT_EQ(late.presents, drawn.presents);
    EXPECT_EQ(late.volumes, drawn.volumes);
    std::vector<int32_t> drawnLate;
    for (int32_t time : drawn.presents)
        if (time >= 500) drawnLate.push_back(time);
    EXPECT_EQ(late.renders, drawnLate);

    // Never drawn: not one clear, not one render.
    const Played never = play([](int32_t) { return false; });
    EXPECT_TRUE(sameEvents(never.events, drawn.events));
    EXPECT_EQ(never.presents, drawn.presents);
    EXPECT_EQ(never.volumes, drawn.volumes);
    EXPECT_TRUE(never.renders.empty());
    EXPECT_EQ(never.pixel, 0xFFFF0000u) << "an undrawn pass cleared";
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
