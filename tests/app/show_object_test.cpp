/*
 * Checks that a show belongs to the scene playing it and not to the process. A show text is read
 * into a ShowModel, handed to a Demo before init, and played through the real frame loop on a
 * made-up clock; pixels read back at chosen moments are then compared between shows. The second
 * test leaves the loop out and performs timeline events by hand on two scenes alive at once,
 * comparing their event times, layer stacks and textures.
 */
#include <GL/gl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BuiltinShow.h"
#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/Timeline.h"
#include "layers/BlobLayer.h"
#include "layers/SpriteLayer.h"
#include "show/ShowReader.h"
#include "tests/support/GlTest.h"

namespace {

// A show unlike the built-in one: a tinted blob alone from 0, then a
// sprite of the title card over it.
const char kOtherShow[] =
    "show length=3s\n"
    "picture card builtin=packed3 wrap=clamp\n"
    "picture tint builtin=gradient\n"
    "slot under\n"
    "slot over\n"
    "blob ball\n"
    "sprite card\n"
    "at 0s\n"
    "set ball texture=tint\n"
    "keys ball.x 0s=-1 2s=1\n"
    "put ball slot=under\n"
    "at 1s\n"
    "set card texture=card rect=0,0,128,128 blend=on\n"
    "keys card.alpha 1s=0 2s=1\n"
    "keys card.scale 1s=0.5 2s=0.5\n"
    "put card slot=over\n";

class ShowObjectTest : public GlTest {
protected:
    // The pictures a show presents at `moments` when played through the frame
    // loop at 10 frames a second, then the scene is destroyed.
    static std::map<int32_t, std::vector<uint32_t>> play(std::shared_ptr<const ShowModel> model, const std::vector<int32_t>& moments,
                                                  LoopEnd* end = nullptr) {
        std::map<int32_t, std::vector<uint32_t>> pictures;
        Demo demo;
        demo.showModel = std::move(model);
        // A failed init shows up as an empty map, not as a test failure here.
        if (!demo.init()) return pictures;
        uint32_t ticks = 0;
        FrameClock clock([&ticks] { return ticks; });
        FrameLoopHooks hooks;
        bool first = true;
        hooks.pumpMessage = [&] {
            // The first pass stays at tick 0 and later ones go up by 100, so a moment is caught
            // only if it is a multiple of 100. The list must not be empty and its latest moment
            // must stand last, since that one ends the loop.
            if (!first) ticks += 100;
            first = false;
            return ticks <= static_cast<uint32_t>(moments.back());
        };
        hooks.present = [&](int32_t time) {
            for (int32_t moment : moments)
                if (time == moment) pictures[time] = readPixels(0, 0, 640, 480);
        };
        const LoopEnd ended = runFrameLoop(demo, clock, hooks);
        if (end) *end = ended;
        return pictures;
    }
};

TEST_F(ShowObjectTest, TwoShowsPlayOneAfterTheOtherInOneProcess) {
    auto other = std::make_shared<ShowModel>();
    ShowError error;
    ASSERT_TRUE(readShow(kOtherShow, "", *other, &error)) << error.message;
    const std::vector<int32_t> moments = {500, 1500, 2500};

    const auto builtinFirst = play(builtinShowModel(), moments);
    LoopEnd end = LoopEnd::Quit;
    // 3000 is this show's length. The clock is allowed to reach it so that the loop can end by
    // itself, yet no picture may come back for it: three pictures for four moments.
    const auto otherPictures = play(other, {500, 1500, 2500, 3000}, &end);
    const auto builtinAgain = play(builtinShowModel(), moments);

    ASSERT_EQ(builtinFirst.size(), moments.size());
    EXPECT_EQ(end, LoopEnd::ShowOver) << "the other show ends at its own length";
    ASSERT_EQ(otherPictures.size(), moments.size()) << "nothing presented at its end";
    for (int32_t moment : moments) {
        SCOPED_TRACE(moment);
        EXPECT_NE(otherPictures.at(moment), builtinFirst.at(moment));
        // Nothing of the other show is left: the built-in show plays as the first time.
        EXPECT_EQ(builtinAgain.at(moment), builtinFirst.at(moment));
    }
    EXPECT_NE(otherPictures.at(500), otherPictures.at(1500)) << "the card enters at 1s";
}

TEST_F(ShowObjectTest, EachSceneOwnsItsShowsLayers) {
    auto other = std::make_shared<ShowModel>();
    ShowError error;
    ASSERT_TRUE(readShow(kOtherShow, "", *other, &error)) << error.message;
    Demo first, second;
    first.showModel = builtinShowModel();
    second.showModel = other;
    ASSERT_TRUE(first.init());
    ASSERT_TRUE(second.init());
    // The return value is the time of the next event. The other show has events at 0 and 1000 and
    // ends at its 3 s length, so 3000 returns -1 for nothing further, while 9000 is no event of it
    // and returns 0.
    EXPECT_EQ(runTimelineEvent(0, first), 9000);
    EXPECT_EQ(runTimelineEvent(0, second), 1000);
    EXPECT_EQ(runTimelineEvent(1000, second), 3000);
    EXPECT_EQ(runTimelineEvent(3000, second), -1);
    EXPECT_EQ(runTimelineEvent(9000, second), 0) << "the built-in show's times are not the other's";
    ASSERT_NE(first.show, nullptr);
    ASSERT_NE(second.show, nullptr);
    EXPECT_NE(&first.show->stack(), &second.show->stack());
    EXPECT_EQ(first.root, &first.show->stack());
    // Indices follow the order of the show text: over is the second slot line, so slot 1, and card
    // is the first picture line, so texture 0.
    EXPECT_EQ(second.show->stack().slots[1].layer, second.show->sprite("card"));
    EXPECT_EQ(second.show->sprite("card")->texture, second.texturePool->get(0));
    EXPECT_EQ(first.show->stack().slots[4].layer, first.show->sprite("intro"));
    EXPECT_EQ(first.show->sprite("intro")->texture, first.texturePool->get(4));
    // Rebuilding one show leaves the other as it was.
    resetTimeline(second);
    EXPECT_EQ(second.show->stack().slots[1].layer, nullptr);
    EXPECT_EQ(first.show->stack().slots[4].layer, first.show->sprite("intro"));
}

}  // namespace
