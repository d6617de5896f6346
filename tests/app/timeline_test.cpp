/*
 * Pins down the built-in show event by event: when events fall, which layer sits in which slot,
 * and what the tracks of the sprites, the blob and the music volume yield at given times. Most
 * cases perform the events in order without the frame loop and then read the layers directly, so
 * scarcely anything is drawn. Expected numbers are written out by hand, which makes a change to
 * the show's content fail here. The last case resets the timeline and plays again, to prove that
 * no state outlives a reset.
 */
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/Demo.h"
#include "app/Timeline.h"
#include "compat/Sound.h"
#include "layers/BlobLayer.h"
#include "layers/LayerStack.h"
#include "layers/ShapeRandom.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"
#include "tests/support/BuiltinShowLayers.h"
#include "tests/support/GlTest.h"

namespace {

// The show's event times in ascending order; performing one must return the entry after it, and
// the last returns -1.
const int32_t kEvents[] = {0, 9000, 10200, 14200, 20200, 24000, 26000, 29000, 34000, 39000, 44000, 46000};

// The scene with its textures, and the timeline run from the start.
class TimelineTest : public GlTest, protected BuiltinShowLayers {
protected:
    // Bases are constructed before members, so demo does not exist yet when it is passed here; the
    // base constructor must not read it.
    TimelineTest() : BuiltinShowLayers(demo) {}
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(demo.init());
        // Every case plays the show from its start, whatever ran before it.
        resetTimeline(demo);
    }
    // Performs every event up to and including `last`, in order, as the frame loop would.
    void runThrough(int32_t last) {
        // Starts from event 0 on every call, so a second call in the same test performs the
        // earlier events again. A negative return ends the loop after the last event.
        int32_t next = 0;
        while (next >= 0 && next <= last) next = runTimelineEvent(next, demo);
    }
    // The layer in each root slot, null for an empty one.
    std::vector<Layer*> occupation() {
        std::vector<Layer*> layers;
        for (int32_t i = 0; i < rootStack().slotCount; ++i) layers.push_back(rootStack().slots[i].layer);
        return layers;
    }
    static float at(TrackRef& track, int32_t localTime) { return track.valueAt(localTime); }
    // A sprite's track at a global time: sprites run on their own clock.
    static float spriteAt(SpriteLayer& sprite, TrackRef& track, int32_t globalTime) {
        // Example: for a sprite started at 14200, global 16200 is read at 2000 on its track.
        return track.valueAt(globalTime - sprite.startTime);
    }

    Demo demo;
};

TEST_F(TimelineTest, EachEventReturnsTheNextAndOtherTimesDoNothing) {
    for (size_t i = 0; i < std::size(kEvents); ++i) {
        const int32_t expected = i + 1 < std::size(kEvents) ? kEvents[i + 1] : -1;
        EXPECT_EQ(runTimelineEvent(kEvents[i], demo), expected) << "event " << kEvents[i];
        // A time between events changes nothing.
        const std::vector<Layer*> before = occupation();
        // One millisecond late is already no event: the match is exact, and the answer is 0,
        // distinct from the -1 that ends the show.
        const int32_t between = kEvents[i] + 1;
        EXPECT_EQ(runTimelineEvent(between, demo), 0);
        EXPECT_EQ(occupation(), before) << "after " << between;
    }
    for (int32_t other : {-1, 1, 8999, 10000, 45999, 46001, 100000}) EXPECT_EQ(runTimelineEvent(other, demo), 0);
}

TEST_F(TimelineTest, SlotsHoldTheRightLayersOverTheShow) {
    Layer* A = &screenSpriteA();
    Layer* B = &screenSpriteB();
    Layer* P = &pictureSprite();
    Layer* I = &introSprite();
    Layer* V = &musicVolume();
    struct Step {
        int32_t event;
        std::vector<Layer*> slots;  // 10 slots; the blob is checked apart (it is made at 10200)
        bool blob;
    };
    const Step steps[] = {
        {0, {nullptr, nullptr, nullptr, nullptr, I, nullptr, nullptr, nullptr, nullptr, nullptr}, false},
        {10200, {nullptr, nullptr, nullptr, nullptr, I, nullptr, nullptr, nullptr, nullptr, nullptr}, true},
        {14200, {nullptr, nullptr, nullptr, A, I, nullptr, nullptr, nullptr, nullptr, nullptr}, true},
        {20200, {nullptr, nullptr, nullptr, A, B, nullptr, nullptr, nullptr, nullptr, nullptr}, true},
        {24000, {nullptr, nullptr, nullptr, A, B, nullptr, nullptr, P, nullptr, nullptr}, true},
        {26000, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, P, nullptr, nullptr}, true},
        {44000, {nullptr, V, nullptr, nullptr, nullptr, nullptr, nullptr, P, nullptr, nullptr}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.event);
        runThrough(step.event);
        // Compared as a whole, so a layer left behind in a slot fails as surely as a missing one.
        // The blob's slot is checked first and then blanked, because its address is not known when
        // the table is built.
        std::vector<Layer*> slots = occupation();
        if (step.blob) {
            ASSERT_NE(blobLayer(), nullptr);
            EXPECT_EQ(slots[6], blobLayer());
            EXPECT_EQ(rootStack().slots[6].mode, 2) << "the show owns the blob; the stack borrows it";
            slots[6] = nullptr;
        }
        EXPECT_EQ(slots, step.slots);
        for (int32_t i : {1, 3, 4, 7}) {
            if (rootStack().slots[i].layer) {
                EXPECT_EQ(rootStack().slots[i].mode, 2) << "slot " << i << " borrows";
            }
        }
    }
    EXPECT_EQ(demo.root, &rootStack());
}

TEST_F(TimelineTest, OpeningPictureSpinsInAndOut) {
    runThrough(0);
    EXPECT_EQ(introSprite().texture, demo.texturePool->get(4));
    // The texture spans 5 by 3.75 repeats, the 4:3 shape of the 640 by 480 screen, so its tiles
    // stay square.
    EXPECT_FLOAT_EQ(introSprite().textureLeft, -2.0f);
    EXPECT_FLOAT_EQ(introSprite().textureTop, -1.375f);
    EXPECT_FLOAT_EQ(introSprite().textureRight, 3.0f);
    EXPECT_FLOAT_EQ(introSprite().textureBottom, 2.375f);
    EXPECT_FALSE(introSprite().blend);
    struct Case {
        int32_t time;
        double value;
    };
    // The track bends between its turning points: a straight line from 30 at 800 to -10 at 3000
    // would give 10 at 1900, not 11.25.
    for (const Case& c : {Case{400, 17.5}, Case{800, 30.0}, Case{1900, 11.25}, Case{3000, -10.0}, Case{3400, -7.5},
                          Case{3800, 0.0}, Case{9000, 0.0}})
        EXPECT_NEAR(at(introSprite().rotation, c.time), c.value, 1e-4) << "rotation at " << c.time;
    for (const Case& c : {Case{0, 0.1}, Case{500, 4.3}, Case{1000, 8.0}, Case{2000, 6.494}, Case{3500, 3.75},
                          Case{4000, 4.0}, Case{9000, 4.0}})
        EXPECT_NEAR(at(introSprite().scale, c.time), c.value, 1e-3) << "scale at " << c.time;
    EXPECT_FLOAT_EQ(at(introSprite().alpha, 5000), 1.0f);

    runThrough(9000);
    // Blending is off until this event and needed from here on, as alpha now falls from 1 to 0 by
    // 10200 while the picture grows and turns.
    EXPECT_TRUE(introSprite().blend);
    EXPECT_EQ(introSprite().sourceFactor, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(introSprite().destinationFactor, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FLOAT_EQ(at(introSprite().alpha, 9000), 1.0f);
    EXPECT_FLOAT_EQ(at(introSprite().alpha, 10200), 0.0f);
    EXPECT_FLOAT_EQ(at(introSprite().rotation, 10200), 360.0f);
    EXPECT_FLOAT_EQ(at(introSprite().scale, 10200), 128.0f);
}

TEST_F(TimelineTest, FullScreenQuadsPulseFromZero) {
    runThrough(20200);
    EXPECT_EQ(screenSpriteA().texture, demo.texturePool->get(1));
    EXPECT_EQ(screenSpriteB().texture, demo.texturePool->get(2));
    EXPECT_FLOAT_EQ(screenSpriteA().textureRight, 5.0f);
    EXPECT_FLOAT_EQ(screenSpriteA().textureBottom, 3.75f);
    struct Case {
        SpriteLayer* sprite;
        int32_t time;
        float alpha;
        double tolerance;
    };
    // Both quads pulse every 4000 ms. 26000 is 11800 ms after A's start, 200 ms before its third
    // pulse ends: a straight ramp would give 0.1, the rounded curve gives 0.024. For B it is 200
    // ms before the second peak of 0.8, where a ramp would give 0.72 and the curve 0.78.
    const Case cases[] = {
        {&screenSpriteA(), 14200, 0.0f, 1e-6}, {&screenSpriteA(), 16200, 1.0f, 1e-6}, {&screenSpriteA(), 18200, 0.0f, 1e-6},
        {&screenSpriteA(), 20200, 1.0f, 1e-6}, {&screenSpriteA(), 26000, 0.024f, 1e-3}, {&screenSpriteB(), 20200, 0.0f, 1e-6},
        {&screenSpriteB(), 22200, 0.8f, 1e-6},  {&screenSpriteB(), 26000, 0.78f, 5e-3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(spriteAt(*c.sprite, c.sprite->alpha, c.time), c.alpha, c.tolerance)
            << (c.sprite == &screenSpriteA() ? "A" : "B") << " at " << c.time;
}

TEST_F(TimelineTest, BlobMovesAndLeaves) {
    runThrough(10200);
    ASSERT_NE(blobLayer(), nullptr);
    EXPECT_EQ(blobLayer()->texture, demo.texturePool->get(0));
    EXPECT_EQ(blobLayer()->startTime, 10200);
    EXPECT_EQ(blobLayer()->yLoopStart, 10200);
    EXPECT_EQ(blobLayer()->yLoopLength, 400);
    // The vertical track is read at global times, unlike the horizontal one below, which counts
    // from the blob's start. Mixing the two up shifts a reading by 10200 ms.
    EXPECT_FLOAT_EQ(at(blobLayer()->yTrack, 10200), -1.0f);
    EXPECT_FLOAT_EQ(at(blobLayer()->yTrack, 10250), -1.5f);
    EXPECT_NEAR(at(blobLayer()->yTrack, 10400), -0.963, 1e-3);
    struct Case {
        int32_t global;
        float x;
    };
    // Looks the blob up on each call, because the later runThrough calls perform the event at
    // 10200 again and a kept pointer might not be the current blob.
    const auto xAt = [&](int32_t global) { return at(blobLayer()->xTrack, global - blobStartTime()); };
    for (const Case& c : {Case{10200, -8.0f}, Case{10850, -3.0f}, Case{11500, 2.0f}, Case{29000, 2.0f}})
        EXPECT_NEAR(xAt(c.global), c.x, 1e-5) << c.global;
    runThrough(29000);
    for (const Case& c : {Case{29000, 2.0f}, Case{30000, 0.0f}, Case{31000, -2.0f}, Case{44000, -2.0f}})
        EXPECT_NEAR(xAt(c.global), c.x, 1e-5) << c.global;
    runThrough(44000);
    for (const Case& c : {Case{44000, -2.0f}, Case{45000, 3.0f}, Case{46000, 8.0f}, Case{50000, 8.0f}})
        EXPECT_NEAR(xAt(c.global), c.x, 1e-5) << c.global;
}

TEST_F(TimelineTest, PictureSequenceAndMusicFade) {
    runThrough(24000);
    EXPECT_EQ(pictureSprite().texture, demo.texturePool->get(3));
    EXPECT_FLOAT_EQ(pictureSprite().textureRight, 1.0f);
    EXPECT_FLOAT_EQ(at(pictureSprite().scale, 24000), 32.0f);
    EXPECT_FLOAT_EQ(at(pictureSprite().alpha, 26000), 1.0f);
    struct Case {
        int32_t event;
        // An index into the texture pool, not a root slot. The sequence uses 3, 5, 6 and 7; 4 is
        // the opening picture.
        int32_t slot;
    };
    // Each picture has 5000 ms until the next event: it is fully visible after 2000 and reaches
    // scale 2 just as its successor is due.
    for (const Case& c : {Case{29000, 5}, Case{34000, 6}, Case{39000, 7}}) {
        SCOPED_TRACE(c.event);
        runThrough(c.event);
        EXPECT_EQ(pictureSprite().texture, demo.texturePool->get(c.slot));
        EXPECT_FLOAT_EQ(pictureSprite().textureLeft, -2.0f);
        EXPECT_FLOAT_EQ(at(pictureSprite().alpha, c.event), 0.0f);
        EXPECT_FLOAT_EQ(at(pictureSprite().alpha, c.event + 2000), 1.0f);
        EXPECT_FLOAT_EQ(at(pictureSprite().scale, c.event + 5000), 2.0f);
    }
    runThrough(44000);
    EXPECT_EQ(musicVolume().startTime, 44000);
    struct Level {
        int32_t global;
        int level;
    };
    // The fade is no straight line: a quarter of the way down a line would leave 191 of 255, the
    // track still gives 203; at three quarters it would leave 63, the track gives 51.
    for (const Level& l : {Level{44000, 255}, Level{44500, 203}, Level{45000, 127}, Level{45500, 51}, Level{46000, 0}})
        EXPECT_EQ(volumeLevel(at(musicVolume().volume, l.global - musicVolume().startTime)), l.level) << l.global;
}

TEST_F(TimelineTest, ResetPutsEveryLayerBackSoTheShowPlaysAgain) {
    runThrough(46000);
    // Performing events does not draw, so the layer is rendered by hand to bring the channel to 0.
    // Only then does the 255 after the reset show that the reset restored it.
    musicVolume().render(46000);  // the fade has silenced channel 0
    ASSERT_EQ(soundChannelVolume(0), 0);
    resetTimeline(demo);

    EXPECT_EQ(demo.root, nullptr);
    EXPECT_EQ(blobLayer(), nullptr);
    EXPECT_EQ(occupation(), std::vector<Layer*>(10, nullptr));
    EXPECT_EQ(soundChannelVolume(0), 255);
    for (SpriteLayer* sprite : {&screenSpriteA(), &screenSpriteB(), &pictureSprite(), &introSprite()}) {
        EXPECT_EQ(sprite->texture, nullptr);
        EXPECT_FALSE(sprite->blend);
        EXPECT_EQ(sprite->startTime, 0);
        EXPECT_FLOAT_EQ(sprite->textureRight, 1.0f);
        // Three times far apart, since a key left over from the first play could go unnoticed at a
        // single one.
        for (int32_t time : {0, 25000, 45000}) {
            EXPECT_FLOAT_EQ(at(sprite->alpha, time), 1.0f);
            EXPECT_FLOAT_EQ(at(sprite->scale, time), 1.0f);
            EXPECT_FLOAT_EQ(at(sprite->rotation, time), 0.0f);
        }
    }
    EXPECT_EQ(musicVolume().startTime, 0);
    EXPECT_FLOAT_EQ(at(musicVolume().volume, 1000), 1.0f);

    // Played again, the show is the first one: the opening picture from 0,
    // and the blob with the very first shapes of the program.
    runThrough(0);
    EXPECT_EQ(demo.root, &rootStack());
    EXPECT_EQ(introSprite().texture, demo.texturePool->get(4));
    EXPECT_NEAR(at(introSprite().scale, 500), 4.3, 1e-3);
    runThrough(10200);
    ASSERT_NE(blobLayer(), nullptr);
    // These shapes come from the random source, so they match only if the reset put it back to its
    // start along with the layers.
    EXPECT_EQ(blobLayer()->mesh.from, (ShapeParams{{1, 2, 4, 0, 4, 4, 3, 3}}));
    EXPECT_EQ(blobLayer()->mesh.to, (ShapeParams{{2, 4, 0, 0, 1, 2, 1, 1}}));
    EXPECT_EQ(rootStack().slots[4].layer, &introSprite());
}

}  // namespace
