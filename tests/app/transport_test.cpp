// The transport on the real scene: show time from the loop's clock, seeks as
// replays, pause, speed, the loop, its keys and the status it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/LiveTransport.h"
#include "app/PumpMessage.h"
#include "app/StatusTitle.h"
#include "app/Timeline.h"
#include "app/Transport.h"
#include "app/TransportKeys.h"
#include "compat/Sound.h"
#include "compat/SoundControl.h"
#include "layers/BlobLayer.h"
#include "layers/LayerStack.h"
#include "layers/SpriteLayer.h"
#include "show/ShowReader.h"
#include "tests/compat/sound_files.h"
#include "tests/support/BuiltinShowLayers.h"
#include "tests/support/GlTest.h"
#include "tests/support/TestPaths.h"

namespace {

// Drives a Transport by hand against a real scene. Tests hand in the loop clock's value and get
// back the show time to draw, so no real time passes and each result is exact; only the music's
// position is checked with a tolerance.
class TransportTest : public GlTest, protected BuiltinShowLayers {
protected:
    TransportTest() : BuiltinShowLayers(demo) {}
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(demo.init());
        resetTimeline(demo);
    }
    // Closes the sound device after every test, including those that never opened it. The
    // Transport is a local of the test body, so it is already gone when the stream's device
    // closes.
    void TearDown() override { soundShutdown(); }

    // One pass at the loop clock's `clock`: the show time it draws. The
    // event due is performed as the frame loop would.
    int32_t pass(Transport& transport, int32_t clock) {
        // beforePass changes both arguments in place: the clock value becomes the show time, and a
        // seek replaces the next event with the one the replay stopped at. It must therefore run
        // before the check for a due event. At most one event is performed per pass, and -1 means
        // none are left.
        int32_t time = clock;
        transport.beforePass(time, nextEvent);
        if (nextEvent >= 0 && time >= nextEvent) nextEvent = runTimelineEvent(nextEvent, demo);
        return time;
    }

    // A tone of `seconds` made for the test, playing on channel 0 of the
    // launcher's dummy device.
    void playTone(const char* folder, double seconds, FSOUND_STREAM*& music) {
        // A failed assertion leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. Each test names its own folder.
        const std::string mp3 = soundtest::makeTone(makeTempDir(folder), "tone", 44100, 2, seconds, 440.0, 0.5);
        ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
        music = FSOUND_Stream_Open(mp3.c_str(), 0, 0, 0);
        ASSERT_NE(music, nullptr);
        ASSERT_EQ(FSOUND_Stream_Play(0, music), 0);
    }

    Demo demo;
    // Carried from pass to pass and shared by all the transports of one test.
    int32_t nextEvent = 0;
};

TEST_F(TransportTest, LeftAloneTheShowTimeIsTheLoopsClock) {
    Transport transport(demo, TransportSettings{}, nullptr);
    for (int32_t clock : {0, 1, 17, 1000, 9000, 10200, 10201, 45999, 46000})
        EXPECT_EQ(pass(transport, clock), clock);
    EXPECT_FALSE(transport.used());
    // The timeline went its own way: one event per pass, none skipped.
    EXPECT_EQ(nextEvent, 24000);
}

TEST_F(TransportTest, StartsAtTheAskedTimeWithTheShowReplayedToIt) {
    TransportSettings settings;
    settings.startMs = 24000;
    Transport transport(demo, settings, nullptr);
    EXPECT_TRUE(transport.used());
    EXPECT_EQ(transport.showTime(), 24000);
    // The replay stops short of the event at the target time itself and leaves it to this pass.
    EXPECT_EQ(pass(transport, 0), 24000);
    // The picture sequence's event falls due on this very pass.
    EXPECT_EQ(rootStack().slots[7].layer, &pictureSprite());
    EXPECT_EQ(nextEvent, 26000);
    ASSERT_NE(blobLayer(), nullptr);
    EXPECT_EQ(pass(transport, 16), 24016);
    EXPECT_EQ(pass(transport, 2000), 26000);
    EXPECT_EQ(rootStack().slots[3].layer, nullptr) << "the quads left at 26000";
}

TEST_F(TransportTest, SpeedScalesTheClockFromWhereTheShowStands) {
    struct Case {
        double speed;
        int32_t start;
        int32_t clock, show;
    };
    // Show time is the start plus the clock passed since the first pass times the speed, with
    // fractions dropped: 1001 ms at 0.5 is 500, and 500 ms at 2.0 from 10000 is 11000.
    const Case cases[] = {{0.5, 0, 1000, 500},   {0.5, 0, 1001, 500},   {2.0, 0, 1000, 2000},
                          {2.0, 10000, 500, 11000}, {0.25, 20000, 4000, 21000}, {4.0, 0, 250, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " from " << c.start << " at " << c.clock);
        TransportSettings settings;
        settings.speed = c.speed;
        settings.startMs = c.start;
        Transport transport(demo, settings, nullptr);
        // The previous case left this further on, and the scene is shared.
        nextEvent = 0;
        EXPECT_EQ(pass(transport, 0), c.start);
        EXPECT_EQ(pass(transport, c.clock), c.show);
    }
}

TEST_F(TransportTest, PauseHoldsTheFrameOnTheScreenAndResumesFromIt) {
    Transport transport(demo, TransportSettings{}, nullptr);
    pass(transport, 0);
    EXPECT_EQ(pass(transport, 1000), 1000);
    transport.togglePause();
    EXPECT_TRUE(transport.paused());
    // The held time is the last one drawn, 1000, even though the clock had moved on before the
    // first paused pass.
    for (int32_t clock : {1010, 1500, 5000}) EXPECT_EQ(pass(transport, clock), 1000);
    // A seek while paused shows the new place, still paused.
    transport.seekBy(1000);
    EXPECT_EQ(pass(transport, 5100), 2000);
    EXPECT_EQ(pass(transport, 5200), 2000);
    transport.togglePause();
    EXPECT_FALSE(transport.paused());
    EXPECT_EQ(pass(transport, 6000), 2000) << "the first pass after resuming is the paused frame";
    // Time counts again from the pass at 6000, so the whole pause is left out: 100 ms later the
    // show is 100 ms on.
    EXPECT_EQ(pass(transport, 6100), 2100);
}

TEST_F(TransportTest, SeeksAddUpAndStayWithinTheShow) {
    Transport transport(demo, TransportSettings{}, nullptr);
    pass(transport, 0);
    pass(transport, 30000);
    // The two passes performed only events 0 and 9000, so the next event is moved by hand to near
    // the time shown.
    nextEvent = 29000;
    struct Step {
        WPARAM key;
        bool shift;
        int32_t shown;  // at the next pass, which has the clock unchanged
    };
    // An arrow moves 1 s, with Shift 5 s, counted from the time last shown. The fourth Shift+Right
    // in a row would reach 50000 and is held at 45999, the last millisecond before the show's end;
    // Left at 0 stays at 0.
    const Step steps[] = {
        {VK_RIGHT, false, 31000}, {VK_RIGHT, true, 36000},  {VK_LEFT, true, 31000},  {VK_LEFT, false, 30000},
        {VK_RIGHT, true, 35000},  {VK_RIGHT, true, 40000},  {VK_RIGHT, true, 45000}, {VK_RIGHT, true, 45999},
        {VK_HOME, false, 0},      {VK_LEFT, false, 0},      {VK_RIGHT, false, 1000},
    };
    int32_t clock = 30000;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << (step.shift ? " with shift" : "") << " -> " << step.shown);
        ASSERT_TRUE(applyTransportKey(transport, step.key, step.shift));
        // A seek is reported at once, although the scene is replayed only at the next pass.
        EXPECT_EQ(transport.showTime(), step.shown) << "before the pass";
        EXPECT_EQ(pass(transport, clock), step.shown);
        clock += 1;
    }
    // Two presses before a pass add up.
    applyTransportKey(transport, VK_RIGHT, true);
    applyTransportKey(transport, VK_RIGHT, true);
    EXPECT_EQ(pass(transport, clock), 11000);
    EXPECT_FALSE(applyTransportKey(transport, VK_ESCAPE, false)) << "Escape is the window's";
    EXPECT_FALSE(applyTransportKey(transport, 'A', false));
}

TEST_F(TransportTest, TheLoopJumpsBackOnReachingItsEndMusicIncluded) {
    FSOUND_STREAM* music = nullptr;
    ASSERT_NO_FATAL_FAILURE(playTone("transport_loop", 8.0, music));

    TransportSettings settings;
    settings.startMs = 2000;
    settings.loopFrom = 2000;
    settings.loopTo = 3000;
    Transport transport(demo, settings, music);
    EXPECT_EQ(pass(transport, 0), 2000);
    EXPECT_NEAR(FSOUND_Stream_GetTime(music), 2000, 100);
    std::vector<int32_t> shown;
    // The pass that would show 3200 shows exactly 2000: the 200 ms past the end are dropped, not
    // carried into the next round.
    for (int32_t clock = 400; clock <= 2400; clock += 400) shown.push_back(pass(transport, clock));
    // 2400, 2800, then 3200 reaches the end: 2000, and on from there, twice.
    EXPECT_EQ(shown, (std::vector<int32_t>{2400, 2800, 2000, 2400, 2800, 2000}));
    EXPECT_NEAR(FSOUND_Stream_GetTime(music), 2000, 300) << "the music went back with the picture";
    // A seek past the end is no reaching of it: the show plays on from there.
    transport.seekTo(5000);
    EXPECT_EQ(pass(transport, 2800), 5000);
    EXPECT_EQ(pass(transport, 3200), 5400);
    EXPECT_NEAR(FSOUND_Stream_GetTime(music), 5000, 300);

    // New ends from the keys, at the time shown.
    applyTransportKey(transport, VK_OEM_4, false);
    EXPECT_EQ(transport.loopFrom(), 5400);
    // The loop's end is still 3000 while its start is now 5400, and a loop that ends before it
    // starts is held but not followed.
    EXPECT_FALSE(transport.looping()) << "the start lies past the end";
    pass(transport, 3700);
    applyTransportKey(transport, VK_OEM_6, false);
    EXPECT_EQ(transport.loopTo(), 5900);
    EXPECT_TRUE(transport.looping());
    // The clock alone would give 6000. The time last shown, 5900, was not yet past the end, so
    // this counts as reaching it, unlike the seek to 5000 above.
    EXPECT_EQ(pass(transport, 3800), 5400) << "the end was just reached";
}

TEST_F(TransportTest, PauseAndSpeedReachTheMusic) {
    FSOUND_STREAM* music = nullptr;
    ASSERT_NO_FATAL_FAILURE(playTone("transport_music", 4.0, music));
    TransportSettings settings;
    settings.speed = 0.5;
    Transport transport(demo, settings, music);
    pass(transport, 0);
    // Half of the tone's 44100 Hz.
    EXPECT_EQ(FSOUND_GetFrequency(0), 22050) << "the music plays at the show's speed";
    applyTransportKey(transport, VK_SPACE, false);
    EXPECT_TRUE(FSOUND_GetPaused(0));
    applyTransportKey(transport, VK_SPACE, false);
    EXPECT_FALSE(FSOUND_GetPaused(0));
}

// A save that ends the show before where it stands (or before the loop's
// end) must not end the show under its editor: it plays on within the new
// show, and the title says so. Without an edit the show's end still ends it.
TEST_F(TransportTest, AShowSavedShorterPlaysOnWithinItsNewEnd) {
    const auto show = [](const char* length) {
        auto model = std::make_shared<ShowModel>();
        ShowError error;
        EXPECT_TRUE(readShow(std::string("show length=") + length +
                                 "\nsprite s\nslot a\nat 0s\nput s slot=a\nat 3s\nset s alpha=0.5\n",
                             "", *model, &error))
            << error.message;
        return model;
    };
    const std::shared_ptr<ShowModel> longer = show("30s"), shorter = show("10s");
    Demo edited;
    edited.showModel = longer;
    ASSERT_TRUE(edited.init());
    FSOUND_STREAM* music = nullptr;
    ASSERT_NO_FATAL_FAILURE(playTone("transport_shorter", 40.0, music));

    struct Case {
        const char* what;
        int32_t start, loopFrom, loopTo;
        bool paused;
        // After the save (at clock 100): the show time, paused or not, the loop.
        int32_t at;
        bool pausedAt;
        int32_t loopFromAt, loopToAt;
        bool moved;  // the title says "end moved to 10.000 s"
    };
    const Case cases[] = {
        {"past the new end, no loop: its last frame, paused", 20000, 0, 0, false, 9999, true, 0, 0, true},
        {"paused past the new end", 20000, 0, 0, true, 9999, true, 0, 0, true},
        {"a loop from before the new end: its start", 20000, 2000, 30000, false, 2000, false, 2000, 10000, true},
        {"a loop wholly past the new end keeps its length", 13000, 12000, 16000, false, 6000, false, 6000, 10000,
         true},
        {"paused in a loop", 20000, 2000, 30000, true, 2000, true, 2000, 10000, true},
        {"before the new end, the loop's end past it", 4000, 2000, 30000, false, 4100, false, 2000, 10000, true},
        {"before the new end, no loop: nothing moves", 4000, 0, 0, false, 4100, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edited.showModel = longer;
        FSOUND_SetPaused(0, false);
        TransportSettings settings;
        settings.startMs = c.start;
        settings.loopFrom = c.loopFrom;
        settings.loopTo = c.loopTo;
        settings.paused = c.paused;
        Transport transport(edited, settings, music);
        int32_t next = 0;
        const auto pass = [&](int32_t clock) {
            int32_t time = clock;
            transport.beforePass(time, next);
            if (next >= 0 && time >= next) next = runTimelineEvent(next, edited);
            return time;
        };
        ASSERT_EQ(pass(0), c.start);

        edited.showModel = shorter;
        transport.replayNow();
        EXPECT_EQ(pass(100), c.at);
        EXPECT_EQ(transport.paused(), c.pausedAt);
        EXPECT_EQ(FSOUND_GetPaused(0), c.pausedAt) << "the music pauses with the picture";
        EXPECT_EQ(transport.loopFrom(), c.loopFromAt);
        EXPECT_EQ(transport.loopTo(), c.loopToAt);
        if (c.at < c.start) {
            EXPECT_NEAR(FSOUND_Stream_GetTime(music), c.at, 300) << "the music went with it";
        }
        const std::string title = statusTitle(transport, 60.0);
        EXPECT_EQ(title.find("  end moved to 10.000 s") != std::string::npos, c.moved) << title;

        // Twelve seconds more: within the new show, looping or held; only
        // the show that was not moved plays on to its end, as ever.
        int32_t latest = 0;
        for (int32_t clock = 200; clock <= 12100 && next != -1; clock += 100) latest = pass(clock);
        EXPECT_EQ(next == -1, !c.moved) << "the show ended at " << latest;
        if (c.moved) {
            EXPECT_LT(latest, 10000);
        }
        if (c.pausedAt) {
            EXPECT_EQ(latest, c.at);
        }
        // The note stays until a command.
        EXPECT_EQ(transport.endMoved(), c.moved ? 10000 : -1);
        transport.togglePause();
        EXPECT_EQ(transport.endMoved(), -1);
    }
}

// A save that changes the tempo keeps the place in the music: the time
// shown and the loop's ends stay on their beats, the music goes with them.
TEST_F(TransportTest, ASavedTempoKeepsThePlaceInTheMusic) {
    const auto show = [](const char* tempo) {
        auto model = std::make_shared<ShowModel>();
        ShowError error;
        EXPECT_TRUE(readShow(std::string("show length=60s ") + tempo +
                                 "\nsprite s\nslot a\nat 0s\nput s slot=a\nat 2s\nset s alpha=0.5\n",
                             "", *model, &error))
            << error.message;
        return model;
    };
    Demo edited;
    edited.showModel = show("bpm=120");
    ASSERT_TRUE(edited.init());
    FSOUND_STREAM* music = nullptr;
    ASSERT_NO_FATAL_FAILURE(playTone("transport_tempo", 40.0, music));
    struct Case {
        const char* what;
        const char* tempo;  // the saved show's
        int32_t at, loopFrom, loopTo;
    };
    // Before: paused at bar 5 (8 s at 120 bpm), looping bars 5 and 6.
    const Case cases[] = {
        {"half the tempo", "bpm=60", 16000, 16000, 24000},
        {"another first beat", "bpm=120 offset=250ms", 8250, 8250, 12250},
        {"the same tempo: nothing moves", "bpm=120", 8000, 8000, 12000},
        {"no tempo any more: the times stay", "", 8000, 8000, 12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edited.showModel = show("bpm=120");
        TransportSettings settings;
        settings.startMs = 8000;
        settings.loopFrom = 8000;
        settings.loopTo = 12000;
        settings.paused = true;
        Transport transport(edited, settings, music);
        int32_t next = 0, time = 0;
        transport.beforePass(time, next);
        ASSERT_EQ(time, 8000);
        edited.showModel = show(c.tempo);
        transport.replayNow();
        time = 100;
        transport.beforePass(time, next);
        EXPECT_EQ(time, c.at);
        EXPECT_EQ(transport.loopFrom(), c.loopFrom);
        EXPECT_EQ(transport.loopTo(), c.loopTo);
        if (c.at != 8000) {
            EXPECT_NEAR(FSOUND_Stream_GetTime(music), c.at, 300) << "the music went with it";
        }
    }
}

TEST_F(TransportTest, TheStatusNamesTimeRateAndState) {
    TransportSettings settings;
    settings.startMs = 24317;
    Transport transport(demo, settings, nullptr);
    pass(transport, 0);
    EXPECT_EQ(statusTitle(transport, 58.4), "velta  24.317 s  58 fps");
    transport.togglePause();
    EXPECT_EQ(statusTitle(transport, 0.0), "velta  24.317 s  0 fps  paused");
    TransportSettings looped;
    looped.loopFrom = 24000;
    looped.loopTo = 30000;
    looped.speed = 0.5;
    Transport other(demo, looped, nullptr);
    EXPECT_EQ(statusTitle(other, 60.0), "velta  0.000 s  60 fps  loop 24.000-30.000 s  speed 0.5");
    // The size drawn, while dynamic resolution chooses it.
    EXPECT_EQ(statusTitle(transport, 59.6, "960x720"), "velta  24.317 s  60 fps  960x720  paused");
}

// A show at 128 bpm (468.75 ms a beat): the title's bar and beat, the loop's
// ends on the nearest beat (Shift: the time shown), the events and bars the
// keys go to, and the music a seek while paused plays for a moment.
TEST_F(TransportTest, InMusicalTimeTheKeysGoByBeatsBarsAndEvents) {
    auto model = std::make_shared<ShowModel>();
    ShowError error;
    ASSERT_TRUE(readShow("show length=20:1 bpm=128\nsprite s\nslot a\nat 0s\nput s slot=a\nat 2:1\nset s alpha=0\n"
                         "at 5:3\nset s alpha=1\n",
                         "", *model, &error))
        << error.message;
    Demo musical;
    musical.showModel = model;
    ASSERT_TRUE(musical.init());
    FSOUND_STREAM* music = nullptr;
    playTone("transport_musical", 12.0, music);
    TransportSettings settings;
    settings.startMs = 1000;
    settings.paused = true;
    Transport transport(musical, settings, music);
    int32_t time = 0, next = 0;
    transport.beforePass(time, next);
    EXPECT_EQ(statusTitle(transport, 60.0), "velta  1:3  1.000 s  60 fps  paused");

    applyTransportKey(transport, VK_OEM_6, false);  // ] at beat 2: 937.5 ms
    EXPECT_EQ(transport.loopTo(), 938);
    applyTransportKey(transport, VK_OEM_6, true);  // Shift+]: the time shown
    EXPECT_EQ(transport.loopTo(), 1000);
    applyTransportKey(transport, VK_OEM_4, false);  // [ at beat 2 again
    EXPECT_EQ(transport.loopFrom(), 938);

    applyTransportKey(transport, VK_NEXT, false);
    EXPECT_EQ(transport.showTime(), 1875);  // the event at 2:1
    applyTransportKey(transport, VK_NEXT, false);
    EXPECT_EQ(transport.showTime(), 8438);  // 5:3 is beat 18: 8437.5
    applyTransportKey(transport, VK_NEXT, false);
    EXPECT_EQ(transport.showTime(), 8438);  // no event after it
    applyTransportKey(transport, VK_PRIOR, false);
    EXPECT_EQ(transport.showTime(), 1875);
    applyTransportKey(transport, VK_UP, false);
    EXPECT_EQ(transport.showTime(), 3750);  // 3:1
    applyTransportKey(transport, VK_DOWN, false);
    applyTransportKey(transport, VK_DOWN, false);
    EXPECT_EQ(transport.showTime(), 0);  // bar 0 is before the show: its start
    applyTransportKey(transport, VK_UP, false);
    applyTransportKey(transport, VK_UP, false);
    EXPECT_EQ(transport.showTime(), 3750);

    // Paused, the seek plays the music there for about 100 ms, faded in and
    // out, then holds it where the picture stands.
    ASSERT_TRUE(FSOUND_GetPaused(0));
    const int volume = soundChannelVolume(0);
    transport.beforePass(time = 5000, next);
    EXPECT_EQ(time, 3750);
    EXPECT_FALSE(FSOUND_GetPaused(0));
    EXPECT_FALSE(transport.idle());
    EXPECT_EQ(soundChannelVolume(0), 0);
    transport.beforePass(time = 5050, next);
    EXPECT_EQ(soundChannelVolume(0), volume);
    transport.beforePass(time = 5090, next);
    EXPECT_LT(soundChannelVolume(0), volume);
    EXPECT_GT(soundChannelVolume(0), 0);
    transport.beforePass(time = 5100, next);
    EXPECT_TRUE(FSOUND_GetPaused(0));
    EXPECT_EQ(soundChannelVolume(0), volume);
    EXPECT_EQ(FSOUND_Stream_GetTime(music), 3750);
    EXPECT_TRUE(transport.idle());
    EXPECT_EQ(time, 3750);
}

TEST_F(TransportTest, TheLiveLoopTakesKeysFromTheQueueAndTheShowTimeFromTheTransport) {
    Transport transport(demo, TransportSettings{}, nullptr);
    LiveTransport live(transport, nullptr);  // no window: the title goes nowhere
    uint32_t ticks = 0;
    FrameClock clock([&ticks] { return ticks; });
    std::vector<int32_t> presented;
    FrameLoopHooks hooks;
    hooks.pumpMessage = [&ticks] {
        ticks += 100;
        return ticks <= 1500 && pumpMessage();
    };
    // Key messages as the window system sends them, one taken per pass.
    hooks.present = [&presented](int32_t time) {
        // A paused show presents 6800 again and again. Without this check each repeat would post
        // another Space and undo the pause.
        const bool first = std::find(presented.begin(), presented.end(), time) == presented.end();
        presented.push_back(time);
        if (time == 300) {
            // With no window given, the messages go to this thread's own queue, where pumpMessage
            // finds them in order.
            PostMessageA(nullptr, WM_KEYDOWN, VK_SHIFT, 0);
            PostMessageA(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
            PostMessageA(nullptr, WM_KEYUP, VK_RIGHT, 0);
            PostMessageA(nullptr, WM_KEYUP, VK_SHIFT, 0);
            PostMessageA(nullptr, WM_KEYDOWN, VK_RIGHT, 0);
        }
        if (time == 6800 && first) PostMessageA(nullptr, WM_KEYDOWN, VK_SPACE, 0);
    };
    live.attach(hooks);
    runFrameLoop(demo, clock, hooks);
    // Shift+Right is read after the frame at 400: 5 s on, then 1 s more
    // (Shift is up by then); Space after the frame at 6800 holds it.
    const std::vector<int32_t> expected = {100, 200, 300, 400, 5400, 5500, 5600, 6600, 6700,
                                           6800, 6800, 6800, 6800, 6800, 6800};
    // Fifteen passes, ticks 100 to 1500. The first Right is taken at tick 500 and the second at
    // 800, after both key releases, so 5600 is followed by 6600. No waitMessage hook is set, so
    // the paused loop goes on presenting the held frame to the end.
    EXPECT_EQ(presented, expected);
    EXPECT_TRUE(transport.paused());
    EXPECT_EQ(rootStack().slots[6].layer, blobLayer()) << "the seek replayed the show to the blob";
}

TEST_F(TransportTest, FramesStepAtTheCaptureRatePausingTheShowAndStayWithinIt) {
    TransportSettings settings;
    settings.startMs = 24010;  // between two frames: 24000 (1440) and 24016 (1441)
    Transport transport(demo, settings, nullptr);
    pass(transport, 0);
    ASSERT_FALSE(transport.paused());
    struct Step {
        WPARAM key;
        int32_t shown;  // floor(k * 1000 / 60) for the frame k stepped to
    };
    // A step goes to the neighbouring frame, not 16 ms on: from 24010 it lands on 24016. Turning
    // 24016 back into a frame number needs care, as 24016 * 60 / 1000 is 1440.96; cut down to
    // 1440, the next step would show 24016 again instead of 24033.
    const Step steps[] = {
        {VK_OEM_PERIOD, 24016}, {VK_OEM_PERIOD, 24033}, {VK_OEM_PERIOD, 24050}, {VK_OEM_COMMA, 24033},
        {VK_OEM_COMMA, 24016},  {VK_OEM_COMMA, 24000},  {VK_OEM_COMMA, 23983},  {VK_HOME, 0},
        {VK_OEM_COMMA, 0},      {VK_OEM_PERIOD, 16},    {VK_OEM_COMMA, 0},
    };
    int32_t clock = 100;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << " -> " << step.shown);
        ASSERT_TRUE(applyTransportKey(transport, step.key, false));
        EXPECT_TRUE(transport.paused()) << "a step pauses the show";
        EXPECT_EQ(pass(transport, clock), step.shown);
        EXPECT_EQ(pass(transport, clock + 500), step.shown) << "and holds it";
        clock += 1000;
    }
    // The last frame of the 46 s show is 2759, at 45983 ms: no step beyond it.
    transport.seekTo(45990);
    pass(transport, clock);
    ASSERT_TRUE(applyTransportKey(transport, VK_OEM_COMMA, false));
    // From between two frames, a step back goes to the nearest earlier one, here 2759. Frame 2760
    // would fall at 46000, the end of the show.
    EXPECT_EQ(pass(transport, clock + 1), 45983);
    ASSERT_TRUE(applyTransportKey(transport, VK_OEM_PERIOD, false));
    EXPECT_EQ(pass(transport, clock + 2), 45983);
}

TEST_F(TransportTest, StartedPausedTheShowAndItsMusicWaitAtTheStart) {
    FSOUND_STREAM* music = nullptr;
    ASSERT_NO_FATAL_FAILURE(playTone("transport_paused", 4.0, music));
    TransportSettings settings;
    settings.startMs = 2000;
    settings.paused = true;
    Transport transport(demo, settings, music);
    EXPECT_TRUE(transport.paused());
    EXPECT_TRUE(transport.used()) << "the status shows it";
    EXPECT_TRUE(FSOUND_GetPaused(0));
    EXPECT_FALSE(transport.idle()) << "the first frame is still to be drawn";
    for (int32_t clock : {0, 700, 5000}) EXPECT_EQ(pass(transport, clock), 2000);
    // Idle means paused with the current frame already drawn; a step or a resume ends it until the
    // next pass or for good.
    EXPECT_TRUE(transport.idle());
    transport.stepFrame(1);
    EXPECT_FALSE(transport.idle()) << "a step is still to be drawn";
    // 2000 is frame 120, and frame 121 falls at 2016.67, cut to 2016.
    EXPECT_EQ(pass(transport, 6000), 2016);
    applyTransportKey(transport, VK_SPACE, false);
    EXPECT_FALSE(FSOUND_GetPaused(0));
    EXPECT_FALSE(transport.idle());
    EXPECT_EQ(pass(transport, 7000), 2016);
    EXPECT_EQ(pass(transport, 7100), 2116);
}

TEST_F(TransportTest, APausedLiveShowDrawsOnlyWhenAMessageComes) {
    TransportSettings settings;
    settings.startMs = 24000;
    settings.paused = true;
    Transport transport(demo, settings, nullptr);
    LiveTransport live(transport, nullptr);
    uint32_t ticks = 0;
    FrameClock clock([&ticks] { return ticks; });
    std::vector<int32_t> presented;
    std::vector<size_t> waitedAfter;  // frames presented at each wait
    FrameLoopHooks hooks;
    int passes = 0;
    hooks.pumpMessage = [&] {
        ticks += 100;
        return ++passes < 50 && pumpMessage();  // a loop that never waits ends here
    };
    hooks.present = [&presented](int32_t time) { presented.push_back(time); };
    // Each wait is answered by the next message: a step, an expose, the quit.
    hooks.waitMessage = [&waitedAfter, &presented](uint32_t timeoutMs) {
        // With nothing to animate there is no timeout: only a message may wake the loop.
        EXPECT_EQ(timeoutMs, kWaitForever);
        waitedAfter.push_back(presented.size());
        if (waitedAfter.size() == 1) PostMessageA(nullptr, WM_KEYDOWN, VK_OEM_PERIOD, 0);
        else if (waitedAfter.size() == 2) PostMessageA(nullptr, WM_PAINT, 0, 0);
        else PostQuitMessage(0);
        return true;
    };
    live.attach(hooks);
    EXPECT_EQ(runFrameLoop(demo, clock, hooks), LoopEnd::Quit);
    // The start frame, the step, and the same frame once more for the expose, which must redraw
    // though the time has not changed. The quit message ends the loop before a fourth frame.
    EXPECT_EQ(presented, (std::vector<int32_t>{24000, 24016, 24016}));
    EXPECT_EQ(waitedAfter, (std::vector<size_t>{1, 2, 3})) << "one frame, then a wait, each time";
}

}  // namespace
