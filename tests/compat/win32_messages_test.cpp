// The message queue: order, the quit message, real key presses and signals.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "compat/win32.h"
#include "tests/platform/XTestServer.h"

namespace {

// Leaves every message to DefWindowProcA, so what a test sees on WM_CLOSE is the default handling,
// which destroys the window.
LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes whatever is queued, paints included, without dispatching it, so no window procedure sees
// these messages.
std::vector<MSG> drain() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
}

// Messages other than paints, collected for up to `ms` until `count` arrived.
std::vector<MSG> collect(size_t count, int ms = 3000) {
    std::vector<MSG> taken;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Stops at `count`, so a surplus message stays queued for the next call. A timeout returns
    // fewer, which is why callers check the size before indexing.
    while (taken.size() < count && std::chrono::steady_clock::now() < until) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Paints come when the window system wants them and would shift the positions the
            // tests index by.
            if (msg.message != WM_PAINT) taken.push_back(msg);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return taken;
}

TEST(Win32Queue, PostedMessagesComeInOrderAndTheQuitMessageAfterThem) {
    drain();
    PostMessageA(nullptr, WM_USER + 1, 11, 0);
    PostQuitMessage(3);
    // Posted after the quit request, yet expected before it: the order read back is 11, 22, then
    // the quit with exit code 3.
    PostMessageA(nullptr, WM_USER + 2, 22, 0);

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1) << "PM_NOREMOVE leaves it queued";

    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0) << "the quit message";
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "taken once";
}

class Win32InputTest : public ::testing::Test {
protected:
    // The order matters: the server before the window, the window before its X id, and the drain
    // last. That drain drops what creation and focusing queued, so a test's first message is its
    // own.
    void SetUp() override {
        ASSERT_TRUE(xtest::useOwnXServer());
        WNDCLASSA description{};
        description.lpfnWndProc = plainProc;
        description.lpszClassName = "compat-input";
        RegisterClassA(&description);
        window = CreateWindowExA(0, "compat-input", "compat-input", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr) << compatLastError();
        SetFocus(window);
        id = xtest::findWindow("compat-input");
        ASSERT_NE(id, 0u);
        xtest::focus(id);
        drain();
    }
    void TearDown() override {
        // The signal test has already destroyed the window, and a failed SetUp may leave it null.
        // The window goes before its class, since a class with a live window cannot be
        // unregistered.
        if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassA("compat-input", nullptr);
        drain();
    }
    HWND window = nullptr;
    unsigned long id = 0;
};

TEST_F(Win32InputTest, RealKeyPressesBecomeKeyMessagesWithVirtualKeyCodes) {
    // Letters are expected as their capital's code whatever the shift state: "a" gives 'A' (0x41),
    // not 0x61.
    struct Key {
        const char* name;
        WPARAM code;
    } const keys[] = {{"Escape", VK_ESCAPE}, {"a", 'A'}, {"7", '7'}, {"Return", VK_RETURN}, {"F1", VK_F1},
                      {"Left", VK_LEFT},     {"space", VK_SPACE}, {"Home", VK_HOME}, {"bracketleft", VK_OEM_4},
                      {"bracketright", VK_OEM_6}, {"period", VK_OEM_PERIOD}, {"comma", VK_OEM_COMMA},
                      {"F12", VK_F12}, {"s", 'S'}};
    for (const Key& key : keys) {
        xtest::pressKey(key.name);
        std::vector<MSG> taken = collect(2);
        ASSERT_EQ(taken.size(), 2u) << key.name;
        EXPECT_EQ(taken[0].hwnd, window);
        EXPECT_EQ(taken[0].message, WM_KEYDOWN) << key.name;
        EXPECT_EQ(taken[0].wParam, key.code) << key.name;
        EXPECT_EQ(taken[0].lParam & 0xFFFF, 1) << "repeat count";
        EXPECT_EQ(taken[1].message, WM_KEYUP) << key.name;
        EXPECT_EQ(taken[1].wParam, key.code) << key.name;
        // A message queued by this call would turn up first in the next key's pair and fail its
        // WM_KEYDOWN check.
        EXPECT_TRUE(TranslateMessage(&taken[0]));
    }
}

TEST_F(Win32InputTest, TheWaitForAMessageEndsWithOneQueuedOrItsTime) {
    MSG msg;
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    PostMessageA(window, WM_USER + 5, 0, 0);
    // With no handles to wait on, WAIT_OBJECT_0 means a message is there. INFINITE makes a missed
    // one hang instead of passing as a timeout.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0)
        << "a message already queued";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "and still there";
    // The next wait must start with an empty queue, or it would end before the key press.
    drain();
    // A real key press ends a wait with no end.
    std::thread press([] {
        // Gives the main thread time to be inside the wait when the key arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        xtest::pressKey("period");
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // Joined before the next ASSERT, which can return early; destroying a thread that is still
    // joinable ends the process.
    press.join();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, VK_OEM_PERIOD);
}

TEST_F(Win32InputTest, ASignalAsksEveryWindowToClose) {
    std::raise(SIGTERM);  // SDL turns it into its quit event
    std::vector<MSG> taken = collect(1);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, WM_CLOSE);
    EXPECT_EQ(taken[0].hwnd, window);
    EXPECT_TRUE(IsWindow(window)) << "only asked";
    // Goes through plainProc, so the window is gone when the call returns.
    DispatchMessageA(&taken[0]);  // DefWindowProcA closes it
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
