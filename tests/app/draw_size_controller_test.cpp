// Dynamic resolution's decisions, fed synthetic frame times: a renderer
// modelled as a fixed cost plus a cost per pixel drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/DrawSizeController.h"

namespace {

constexpr int64_t kPeriod = 16667;  // 60 Hz, in microseconds

// Frames whose time follows the size they are drawn at.
struct Renderer {
    int64_t fixedUs;
    double usPerMegapixel;
    int64_t at(DrawSize size) const {
        return fixedUs + static_cast<int64_t>(usPerMegapixel * size.width * size.height / 1e6);
    }
};

// Plays `frames` frames; the sizes after each.
std::vector<DrawSize> play(DrawSizeController& controller, const Renderer& renderer, int frames) {
    std::vector<DrawSize> sizes;
    for (int i = 0; i < frames; ++i) sizes.push_back(controller.frameDone(renderer.at(controller.size())));
    return sizes;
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
// in time (the model's frames at that step fit the period, the next step's
// do not with the margin) and stays there: no flicker.
TEST(DrawSizeController, SettlesOnTheLargestStepThatKeepsUpAndStaysThere) {
    struct Case {
        const char* name;
        Renderer renderer;
        DrawSize expected;
    } cases[] = {
        // 34.1 ms at 1440 x 1080, 16.8 at 960 x 720 (late), 12.6 at 800 x 600.
        {"twice too slow", {3000, 20000}, {800, 600}},
        // 18.3 ms at 1440 x 1080; 14.9 at 1280 x 960 would be in time but
        // with no margin: 11.9 at 1120 x 840.
        {"a little slow", {2000, 10500}, {1120, 840}},
        {"fast enough", {2000, 8000}, {1440, 1080}},  // 14.4 ms
        {"hopeless", {40000, 50000}, {640, 480}},
        {"free", {0, 0}, {1440, 1080}},
    };
    for (const Case& c : cases) {
        DrawSizeController controller({1440, 1080}, kPeriod);
        const std::vector<DrawSize> sizes = play(controller, c.renderer, 3000);
        EXPECT_EQ(sizes.back(), c.expected) << c.name;
        const std::vector<DrawSize> late(sizes.begin() + 600, sizes.end());
        EXPECT_EQ(changes(late), 0) << c.name << ": still changing after ten seconds";
        EXPECT_LE(changes(sizes), 6) << c.name;
        if (sizes.back().width > 640) {
            EXPECT_LT(c.renderer.at(sizes.back()), kPeriod * DrawSizeController::kDownAt) << c.name;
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
    const std::vector<DrawSize> down = play(controller, busy, 2 * DrawSizeController::kWindowFrames);
    EXPECT_EQ(down[DrawSizeController::kWindowFrames - 2], (DrawSize{1440, 1080}));
    EXPECT_EQ(down[DrawSizeController::kWindowFrames - 1], (DrawSize{800, 600}));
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
    for (int i = 0; i < DrawSizeController::kWindowFrames - 1; ++i) controller.frameDone(100000);
    controller.restart();  // a pause: those slow frames say nothing now
    for (int i = 0; i < DrawSizeController::kWindowFrames - 1; ++i) controller.frameDone(9000);
    EXPECT_EQ(controller.frameDone(9000), (DrawSize{1440, 1080}));
}

}  // namespace
