// Dynamic resolution in the real frame loop, on a real full-screen window of
// a 1280 x 1024 X server: frames forced slow by a test clock (each frame's
// time is what the present says it was, not what the machine took) step the
// size drawn down to 640 x 480, fast frames bring it back up to the screen's
// own resolution, and a still picture is drawn at full size at once.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/LiveResolution.h"
#include "compat/Picture.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "tests/platform/XTestServer.h"

namespace {

constexpr GLenum kFramebufferBinding = 0x8CA6;  // GL_FRAMEBUFFER_BINDING

int32_t endlessTimeline(int32_t time, Demo&) { return time + 100; }

// The width the picture is drawn at in this pass, as the GL sees it: where
// the whole picture's viewport lands in what is drawn into.
int drawnWidth() {
    compatViewport(0, 0, 640, 480);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[2];
}

struct Phase {
    const char* name;
    int passes;
    int64_t frameUs;  // what each frame is said to take
    bool still;
};

TEST(LiveResolution, SlowFramesStepTheSizeDownAndFastOnesBackUp) {
    ASSERT_TRUE(xtest::useOwnXServer());
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    window.keepDisplayResolution = true;
    ASSERT_TRUE(window.create(640, 480, true, "live-resolution", 24, 8, 24, 8)) << compatLastError();

    const Phase phases[] = {
        {"slow", 120, 50000, false},     // 20 fps
        {"fast", 200, 4000, false},      // 250 fps
        {"slow again", 60, 50000, false},
        {"paused", 3, 50000, true},      // slow, but a still picture has time
        {"playing", 12, 50000, false},
    };
    int phase = 0, pass = 0;
    int64_t now = 0;
    std::vector<std::vector<int>> widths(std::size(phases));  // drawn, pass by pass
    std::vector<std::vector<bool>> offScreen(std::size(phases));
    std::vector<std::string> shown;

    FrameClock clock([&now] { return static_cast<uint32_t>(now / 1000); });
    FrameLoopHooks hooks;
    hooks.timeline = endlessTimeline;
    hooks.beforePass = [](int32_t&, int32_t&) {};
    hooks.pumpMessage = [&] {
        if (pass == phases[phase].passes) {
            pass = 0;
            if (++phase == static_cast<int>(std::size(phases))) return false;
        }
        ++pass;
        return true;
    };
    hooks.present = [&](int32_t) {
        widths[phase].push_back(drawnWidth());
        GLint framebuffer = -1;
        glGetIntegerv(kFramebufferBinding, &framebuffer);
        offScreen[phase].push_back(framebuffer != 0);
        window.swapBuffers();
        now += phases[phase].frameUs;
    };
    LiveResolution resolution(
        window, [&] { return phases[phase].still; },
        [&](DrawSize size) { shown.push_back(std::to_string(size.width) + "x" + std::to_string(size.height)); },
        [&now] { return now; });
    resolution.attach(hooks);
    Demo demo;
    EXPECT_EQ(runFrameLoop(demo, clock, hooks), LoopEnd::Quit);

    // Slow: from the screen's own 1280 down to 640, never up on the way.
    const std::vector<int>& slow = widths[0];
    EXPECT_EQ(slow.front(), 1280);
    EXPECT_FALSE(offScreen[0].front()) << "at the top the window draws at its own resolution";
    EXPECT_EQ(slow.back(), 640);
    EXPECT_TRUE(offScreen[0].back());
    for (size_t i = 1; i < slow.size(); ++i) EXPECT_LE(slow[i], slow[i - 1]) << "pass " << i;
    // Fast: back up to the top and off the copy, only up: a step at a time,
    // or at once where the drawing measured scaled to the top fits there
    // (that depends on what the copy costs this machine).
    const std::vector<int>& fast = widths[1];
    EXPECT_EQ(fast.back(), 1280);
    EXPECT_FALSE(offScreen[1].back());
    std::vector<int> stepsUp;
    for (size_t i = 1; i < fast.size(); ++i) {
        EXPECT_GE(fast[i], fast[i - 1]) << "pass " << i;
        if (fast[i] != fast[i - 1]) stepsUp.push_back(fast[i]);
    }
    ASSERT_FALSE(stepsUp.empty());
    EXPECT_EQ(stepsUp.back(), 1280);
    EXPECT_LE(stepsUp.size(), 4u);
    EXPECT_EQ(widths[2].back(), 640);
    // Paused: full size from its first pass on; playing again: back down.
    EXPECT_EQ(widths[3], (std::vector<int>{1280, 1280, 1280}));
    EXPECT_EQ(widths[4].front(), 640);
    // The title was told every size drawn, each change once.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "1280x960");
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "640x480"), shown.end());
    window.close();
}

}  // namespace
