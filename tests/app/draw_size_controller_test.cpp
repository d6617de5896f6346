// Dynamic resolution's decisions, fed synthetic frame times: a renderer
// modelled as a fixed cost plus a cost per pixel drawn, plus the scaled copy's
// cost at every step below the top (the top is drawn straight into the
// window), and optionally some noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/DrawSizeController.h"

namespace {

constexpr int64_t kPeriod = 16667;  // 60 Hz, in microseconds

// Frames whose time follows the size they are drawn at.
struct Renderer {
    int64_t fixedUs;
    double usPerMegapixel;
    int64_t copyUs = 0;     // below the top
    double noise = 0.0;     // each frame up to this share slower or quicker
    int64_t at(DrawSize size, bool top) const {
        return fixedUs + static_cast<int64_t>(usPerMegapixel * size.width * size.height / 1e6) + (top ? 0 : copyUs);
    }
};

// Plays `frames` frames; the sizes after each.
std::vector<DrawSize> play(DrawSizeController& controller, const Renderer& renderer, int frames) {
    std::vector<DrawSize> sizes;
    uint32_t seed = 12345;  // the same noise each time
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double jitter = renderer.noise * ((seed >> 8) / double(1u << 24) * 2.0 - 1.0);
        const int64_t us = static_cast<int64_t>(renderer.at(controller.size(), controller.atTop()) * (1.0 + jitter));
        sizes.push_back(controller.frameDone(us));
    }
    return sizes;
}

// The share of frames drawn at `size`.
double shareAt(const std::vector<DrawSize>& sizes, DrawSize size) {
    return static_cast<double>(std::count(sizes.begin(), sizes.end(), size)) / sizes.size();
}

int changes(const std::vector<DrawSize>& sizes) {
    int count = 0;
    for (size_t i = 1; i < sizes.size(); ++i) count += !(sizes[i] == sizes[i - 1]);
    return count;
}

TEST(DrawSizeController, StepsRunFrom640x480ToTheOutputsPicture) {
    struct Case {
        DrawSize output;
        std::vector<DrawSize> steps;
    } cases[] = {
        {{1440, 1080}, {{640, 480}, {800, 600}, {960, 720}, {1120, 840}, {1280, 960}, {1440, 1080}}},
        {{1024, 768}, {{640, 480}, {800, 600}, {960, 720}, {1024, 768}}},  // the top is no multiple
        {{1280, 960}, {{640, 480}, {800, 600}, {960, 720}, {1120, 840}, {1280, 960}}},
        {{640, 480}, {{640, 480}}},
        {{400, 300}, {{400, 300}}},  // never above the output, even below 640 x 480
    };
    for (const Case& c : cases) {
        DrawSizeController controller(c.output, kPeriod);
        EXPECT_EQ(controller.steps(), c.steps) << c.output.width;
        EXPECT_EQ(controller.size(), c.output) << "starts at the output's own resolution";
    }
}

// Whatever the renderer, the size settles on the largest step it can draw
// in time and stays there: the larger one found too slow is tried again
// only now and then, for a fifth of a second each time.
TEST(DrawSizeController, SettlesOnTheLargestStepThatKeepsUpAndStaysThere) {
    struct Case {
        const char* name;
        Renderer renderer;
        DrawSize expected;
    } cases[] = {
        // 34.1 ms at 1440 x 1080, 16.8 at 960 x 720 (late), 12.6 at 800 x 600.
        {"twice too slow", {3000, 20000}, {800, 600}},
        // 18.3 ms at 1440 x 1080 (late); 14.9 at 1280 x 960 is in time.
        {"a little slow", {2000, 10500}, {1280, 960}},
        {"fast enough", {2000, 8000}, {1440, 1080}},  // 14.4 ms
        {"hopeless", {40000, 50000}, {640, 480}},
        {"free", {0, 0}, {1440, 1080}},
    };
    for (const Case& c : cases) {
        DrawSizeController controller({1440, 1080}, kPeriod);
        const std::vector<DrawSize> sizes = play(controller, c.renderer, 3000);
        EXPECT_EQ(sizes.back(), c.expected) << c.name;
        const std::vector<DrawSize> late(sizes.begin() + 600, sizes.end());
        EXPECT_GT(shareAt(late, c.expected), 0.97) << c.name << ": still changing after ten seconds";
        EXPECT_LE(changes(late), 6) << c.name;
        if (sizes.back().width > 640) {
            EXPECT_LT(c.renderer.at(sizes.back(), sizes.back() == (DrawSize{1440, 1080})), kPeriod * DrawSizeController::kDownAt) << c.name;
        }
    }
}

TEST(DrawSizeController, GoesBackUpWhenTheLoadGoesAndDownWhenItComes) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    const Renderer busy{3000, 20000}, idle{2000, 4000};
    EXPECT_EQ(play(controller, busy, 300).back(), (DrawSize{800, 600}));
    const std::vector<DrawSize> up = play(controller, idle, 300);
    EXPECT_EQ(up.back(), (DrawSize{1440, 1080}));
    for (size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i].width, up[i - 1].width) << "only up, step by step";
    // Twice too slow: down four steps in one window, not one per window.
    const std::vector<DrawSize> down = play(controller, busy, 2 * DrawSizeController::kWindowFrames + 1);
    EXPECT_EQ(down.back(), (DrawSize{800, 600}));
    EXPECT_EQ(changes(down), 1);
}

// A busy moment at the top sends the size down; once it is over, the top,
// whose cost under the load now fits, comes back in one change rather than
// a step at a time through sizes that are softer (and each change is a new
// framebuffer, with a slower frame of its own).
TEST(DrawSizeController, BackToTheTopAtOnceWhenItsCostFitsAgain) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    const Renderer calm{2000, 7000, 5000}, busy{2000, 16000, 5000};  // the top at 12.9 ms, then 26.9
    EXPECT_TRUE(play(controller, calm, 300).back() == (DrawSize{1440, 1080}));
    const DrawSize down = play(controller, busy, 180).back();
    EXPECT_LT(down.width, 1280);
    const std::vector<DrawSize> after = play(controller, calm, 300);
    const auto changed = std::find_if(after.begin(), after.end(), [&](DrawSize s) { return !(s == down); });
    ASSERT_NE(changed, after.end());
    EXPECT_EQ(changed->width, 1440) << "went up to " << changed->width << " first";
    EXPECT_LE(changed - after.begin(), 90);
    EXPECT_EQ(changes(after), 1);
}

// Sizes whose pixel share of the cost is small: scaled by pixels from the
// size drawn, the next never looks as if it fitted, but measured it does.
// Busy first (the show's busiest part), then calm.
TEST(DrawSizeController, ASizeIndependentCostDoesNotKeepTheSizeDown) {
    struct Case {
        const char* name;
        Renderer busy, calm;
    } cases[] = {
        // A fixed 9 ms and a 2 ms copy: 11.9 ms at 640 x 480, 13.7 at the top.
        {"fixed cost and copy", {9000, 12000, 2000}, {9000, 3000, 2000}},
        // The copy makes 1280 x 960 late (17.1 ms) where the top, without
        // one, is in time (15.0 ms): the top is tried past it.
        {"the step below the top is the slowest", {1000, 14000, 5000}, {1000, 9000, 5000}},
        {"noisy", {9000, 12000, 2000, 0.08}, {9000, 3000, 2000, 0.08}},
    };
    for (const Case& c : cases) {
        DrawSizeController controller({1440, 1080}, kPeriod);
        ASSERT_LT(play(controller, c.busy, 300).back().width, 1120) << c.name;
        const DrawSize from = controller.size();
        // What scaling by pixels predicts for the next step up: no room.
        const double next = from.width + 160.0;
        EXPECT_GT(double(c.calm.at(from, false)) / kPeriod * next * next / (double(from.width) * from.width), 0.75)
            << c.name;
        const std::vector<DrawSize> sizes = play(controller, c.calm, 1200);
        // At the top within four seconds, and there from then on.
        const std::vector<DrawSize> late(sizes.begin() + 240, sizes.end());
        EXPECT_EQ(shareAt(late, {1440, 1080}), 1.0) << c.name;
    }
}

// A size just too slow is tried, found so and tried again ever more
// rarely while the load stays: at 2560 x 1440, 960 x 720 fits and
// 1120 x 840 does not.
TEST(DrawSizeController, ASizeFoundTooSlowIsNotTriedOverAndOver) {
    for (double noise : {0.0, 0.1}) {
        DrawSizeController controller({1920, 1440}, kPeriod);
        const Renderer renderer{3000, 15000, 0, noise};  // 13.4 ms at 960 x 720, 17.1 at 1120 x 840
        const std::vector<DrawSize> sizes = play(controller, renderer, 1800);  // 30 s
        EXPECT_EQ(sizes.back(), (DrawSize{960, 720})) << noise;
        std::vector<size_t> tries;  // the frames at which 1120 x 840 was tried
        for (size_t i = 1; i < sizes.size(); ++i)
            if (sizes[i].width == 1120 && sizes[i - 1].width != 1120) tries.push_back(i);
        EXPECT_LE(tries.size(), 3u) << noise;
        for (size_t i = 1; i < tries.size(); ++i) EXPECT_GE(tries[i] - tries[i - 1], 480u) << noise << ": try " << i;
        EXPECT_GT(shareAt(sizes, {960, 720}), 0.95) << noise;
    }
}

// Once the load drops, the size it was too slow for is tried again and kept.
TEST(DrawSizeController, ASizeTooSlowUnderLoadIsTriedAgainWhenTheLoadGoes) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    const Renderer busy{3000, 15000}, lighter{3000, 9000};
    // Busy: 1120 x 840 (17.1 ms) is tried and too slow, 960 x 720 (13.4) fits.
    std::vector<DrawSize> sizes = play(controller, busy, 600);
    EXPECT_EQ(sizes.back(), (DrawSize{960, 720}));
    EXPECT_GT(controller.measuredCost(3), DrawSizeController::kDownAt);
    // Lighter (14.1 ms at 1280 x 960, 17.0 at the top): the sizes up to
    // 1280 x 960 now fit and are reached within five seconds (the last
    // failed try's wait).
    sizes = play(controller, lighter, 600);
    EXPECT_EQ(sizes[300], (DrawSize{1280, 960}));
    EXPECT_EQ(sizes.back(), (DrawSize{1280, 960}));
}

// The first frames, at the screen's own size, choose the size the show
// starts at: only a handful are drawn too slow, and the first second is
// drawn at a size that holds.
TEST(DrawSizeController, TheFirstFramesChooseTheStartSize) {
    struct Case {
        const char* name;
        DrawSize output;
        Renderer renderer;
    } cases[] = {
        {"2560 x 1440, the top at 25 ms", {1920, 1440}, {3000, 8000}},
        {"2560 x 1440, the top at 44 ms", {1920, 1440}, {3000, 15000}},
        {"4K, the top at 27 ms", {2880, 2160}, {2000, 4000, 2000}},
        {"1920 x 1080, a hitch in the first frame", {1440, 1080}, {2000, 8000}},
    };
    for (const Case& c : cases) {
        DrawSizeController controller(c.output, kPeriod);
        std::vector<DrawSize> sizes{controller.size()};
        std::vector<DrawSize> played = play(controller, c.renderer, 59);
        sizes.insert(sizes.end(), played.begin(), played.end());  // the size of each of the first 60 frames
        int late = 0;
        for (const DrawSize& size : sizes) late += c.renderer.at(size, size == c.output) >= kPeriod;
        EXPECT_LE(late, 5) << c.name;
        EXPECT_LT(c.renderer.at(sizes.back(), sizes.back() == c.output), kPeriod * DrawSizeController::kDownAt)
            << c.name;
    }
}

// A step down from the top counts the scaled copy it brings, once told what
// the copy costs: at 2560 x 1440 the top is just late (17.0 ms) and a 9 ms
// copy makes 1600 x 1200, which its pixels alone would choose, later still
// (21.1 ms). The first size stepped to is in time, and stays.
TEST(DrawSizeController, AStepDownFromTheTopCountsTheCopy) {
    for (const double noise : {0.0, 0.05}) {
        DrawSizeController controller({1920, 1440}, kPeriod);
        const Renderer renderer{1000, 5800, 9000, noise};
        controller.setCopyCosts(renderer.copyUs, renderer.copyUs);
        const std::vector<DrawSize> sizes = play(controller, renderer, 60);
        const auto down = std::find_if(sizes.begin(), sizes.end(), [](DrawSize s) { return s.width < 1920; });
        ASSERT_NE(down, sizes.end()) << noise;
        EXPECT_LT(renderer.at(*down, false), kPeriod * DrawSizeController::kDownAt) << noise << ": " << down->width;
        EXPECT_EQ(changes(sizes), 1) << noise;
    }
}

// The show's first moments can grow dearer after the first frames fitted
// (the title card fills more of the screen): through the first second a
// short window over the period steps down at once.
TEST(DrawSizeController, TheFirstSecondStepsDownAsSoonAsItGrowsLate) {
    DrawSizeController controller({1920, 1440}, kPeriod);
    const Renderer early{1000, 4000}, later{1000, 6000};  // the top at 12.1 ms, then at 17.6
    std::vector<DrawSize> sizes = play(controller, early, 12);
    EXPECT_EQ(sizes.back(), (DrawSize{1920, 1440}));
    const std::vector<DrawSize> rest = play(controller, later, 48);
    int late = 0;
    for (const DrawSize& size : rest) late += later.at(size, size.width == 1920) >= kPeriod;
    EXPECT_LE(late, 6);
    EXPECT_LT(later.at(rest.back(), rest.back().width == 1920), kPeriod);
}

// A try up that fails goes back to the size it came from; if the show has
// grown dearer meanwhile and that size is late too, the size goes on down
// (it once stayed there, every frame late, until the load went).
TEST(DrawSizeController, AfterAFailedTryALateSizeStillStepsDown) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    auto feed = [&](int64_t us, int frames) {
        for (int i = 0; i < frames; ++i) controller.frameDone(us);
    };
    feed(9000, DrawSizeController::kStartFrames + 2 * DrawSizeController::kWindowFrames);
    ASSERT_TRUE(controller.atTop());
    feed(20000, 3 * DrawSizeController::kWindowFrames);  // over: down a few steps
    const DrawSize settled = controller.size();
    ASSERT_FALSE(controller.atTop());
    // Room again: after the hold a larger size is tried...
    int frames = 0;
    while (controller.size() == settled && frames < 10 * DrawSizeController::kHoldFrames) {
        controller.frameDone(5000);
        ++frames;
    }
    ASSERT_FALSE(controller.size() == settled) << "no try up";
    // ...and the show grows dearer during it: every frame late from here on.
    feed(30000, 2 * DrawSizeController::kWindowFrames);
    EXPECT_TRUE(controller.size() == settled || controller.size().width < settled.width);
    feed(30000, 4 * DrawSizeController::kWindowFrames);
    EXPECT_LT(controller.size().width, settled.width) << "stayed at " << controller.size().width;
}

TEST(DrawSizeController, OneHitchIsNotASlowWindow) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    for (int i = 0; i < 10 * DrawSizeController::kWindowFrames; ++i)
        EXPECT_EQ(controller.frameDone(i == 30 ? 2'000'000 : 9000), (DrawSize{1440, 1080})) << i;
}

TEST(DrawSizeController, NeverBelowTheSmallestNorAboveTheTop) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    for (int i = 0; i < 500; ++i) EXPECT_GE(controller.frameDone(INT64_MAX / 4).width, 640);
    EXPECT_EQ(controller.size(), (DrawSize{640, 480}));
    for (int i = 0; i < 500; ++i) EXPECT_LE(controller.frameDone(0).width, 1440);
    EXPECT_EQ(controller.size(), (DrawSize{1440, 1080}));
    EXPECT_TRUE(controller.atTop());
}

TEST(DrawSizeController, RestartDropsTheFramesSoFar) {
    DrawSizeController controller({1440, 1080}, kPeriod);
    // Past the start's short windows.
    for (int i = 0; i < DrawSizeController::kStartFrames + DrawSizeController::kWindowFrames; ++i)
        controller.frameDone(9000);
    controller.restart();  // a window starts here
    for (int i = 0; i < DrawSizeController::kWindowFrames - 1; ++i) controller.frameDone(100000);
    controller.restart();  // a pause: those slow frames say nothing now
    for (int i = 0; i < DrawSizeController::kWindowFrames - 1; ++i) controller.frameDone(9000);
    EXPECT_EQ(controller.frameDone(9000), (DrawSize{1440, 1080}));
}

}  // namespace
