// The whole close sequence on a real window with a real Escape key press:
// WM_KEYDOWN -> WM_CLOSE -> WM_DESTROY -> quit message -> the pump says stop,
// one message per pump.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/PumpMessage.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "tests/platform/XTestServer.h"

namespace {

TEST(CloseSequence, EscapeClosesTheWindowAndEndsThePump) {
    ASSERT_TRUE(xtest::useOwnXServer());
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    ASSERT_TRUE(window.create(640, 480, false, "close-sequence", 24, 8, 24, 8)) << compatLastError();
    HWND handle = window.handle();
    unsigned long id = xtest::findWindow("close-sequence");
    ASSERT_NE(id, 0u);
    xtest::focus(id);
    xtest::pressKey("Escape");

    std::vector<UINT> taken;  // what each pump took, in order
    bool destroyedBeforeQuit = false;
    bool running = true;
    for (int i = 0; i < 500 && running; ++i) {
        MSG next;
        if (!PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (next.message == WM_QUIT) destroyedBeforeQuit = !IsWindow(handle);
        if (next.message != WM_PAINT && next.message != WM_KEYUP) taken.push_back(next.message);
        if (next.message == WM_KEYDOWN) {
            EXPECT_EQ(next.wParam, VK_ESCAPE);
        }
        running = pumpMessage();
    }
    EXPECT_FALSE(running) << "the pump never saw the quit message";
    const std::vector<UINT> expected = {WM_KEYDOWN, WM_CLOSE, WM_QUIT};
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(destroyedBeforeQuit);
    EXPECT_EQ(xtest::findWindow("close-sequence", 300), 0u);

    window.close();  // after the user closed it: harmless
    EXPECT_FALSE(window.contextReady);
}

}  // namespace
