// Window classes and windows of the stand-in, on the test's own X server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "compat/win32.h"
#include "tests/platform/XTestServer.h"

using ::testing::HasSubstr;

namespace {

// Shared by every window that uses testProc and not reset between tests, so a test has to set it
// to 0 before it counts.
int destroyCount = 0;

LRESULT testProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) ++destroyCount;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The description holds the name pointer itself, so the name must live as long as the description
// is used. The tests pass string literals.
WNDCLASSA testClass(const char* name) {
    WNDCLASSA description{};
    description.lpfnWndProc = testProc;
    description.lpszClassName = name;
    return description;
}

// There is no TearDown: each test destroys its own windows and unregisters its own class, and uses
// a class name that no other test here registers.
class Win32WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xtest::useOwnXServer()); }
};

TEST_F(Win32WindowsTest, ClassesRegisterOnceAndAgainAfterUnregistering) {
    WNDCLASSA description = testClass("compat-class");
    // RegisterClassA returns a non-zero value on success and 0 when it refuses, here because the
    // name is taken. Unregistering frees the name, so the last registration succeeds again.
    EXPECT_NE(RegisterClassA(&description), 0);
    EXPECT_EQ(RegisterClassA(&description), 0);
    EXPECT_THAT(std::string(compatLastError()), HasSubstr("already registered"));
    EXPECT_TRUE(UnregisterClassA("compat-class", nullptr));
    EXPECT_FALSE(UnregisterClassA("compat-class", nullptr));
    EXPECT_NE(RegisterClassA(&description), 0);
    EXPECT_TRUE(UnregisterClassA("compat-class", nullptr));
}

TEST_F(Win32WindowsTest, AnUnknownClassMakesNoWindowAndSaysWhy) {
    HWND window = CreateWindowExA(0, "compat-nobody", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window, nullptr);
    EXPECT_THAT(std::string(compatLastError()), HasSubstr("compat-nobody"));
}

// The sizes are those of the client area. The outer size that CreateWindowExA takes is worked out
// from them in the test, with the same two styles.
struct FrameCase {
    DWORD style;
    DWORD exStyle;
    int clientWidth;
    int clientHeight;
    int x;
    int y;
    const char* title;
};

TEST_F(Win32WindowsTest, TheClientAreaIsTheAskedSizeMinusTheFrameAtTheAskedPlace) {
    WNDCLASSA description = testClass("compat-frames");
    ASSERT_NE(RegisterClassA(&description), 0);
    const FrameCase cases[] = {
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, 640, 480, 0, 0, "frame-overlapped"},
        {WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW | WS_EX_TOPMOST, 320, 200, 0, 0, "frame-popup"},
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 101, 57, 200, 300, "frame-odd"},
    };
    for (const FrameCase& c : cases) {
        RECT outer{0, 0, c.clientWidth, c.clientHeight};
        ASSERT_TRUE(AdjustWindowRectEx(&outer, c.style, FALSE, c.exStyle));
        HWND window = CreateWindowExA(c.exStyle, "compat-frames", c.title, c.style, c.x, c.y, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr) << compatLastError();
        unsigned long id = xtest::findWindow(c.title);
        ASSERT_NE(id, 0u) << c.title;
        // The X window is the client area alone. Its corner is expected exactly at the x and y
        // that were asked for, with no offset for the frame.
        xtest::Geometry where = xtest::geometry(id);
        EXPECT_EQ(where.width, c.clientWidth) << c.title;
        EXPECT_EQ(where.height, c.clientHeight) << c.title;
        EXPECT_EQ(where.x, c.x) << c.title;
        EXPECT_EQ(where.y, c.y) << c.title;
        // A client rectangle starts at 0, 0, so right and bottom are the width and the height.
        RECT client{};
        EXPECT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        // Every window must be gone before the class can be unregistered after the loop.
        EXPECT_TRUE(DestroyWindow(window));
    }
    EXPECT_TRUE(UnregisterClassA("compat-frames", nullptr));
}

TEST_F(Win32WindowsTest, AStaleHandleFailsEveryCallAndChangesNothing) {
    WNDCLASSA description = testClass("compat-stale");
    ASSERT_NE(RegisterClassA(&description), 0);
    HWND window = CreateWindowExA(0, "compat-stale", "stale", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr) << compatLastError();
    EXPECT_FALSE(UnregisterClassA("compat-stale", nullptr)) << "the class still has a window";
    // Windows of other tests may have raised the counter through the same procedure.
    destroyCount = 0;
    EXPECT_TRUE(DestroyWindow(window));
    // No message loop runs in between, so WM_DESTROY reaches the procedure inside DestroyWindow
    // itself.
    EXPECT_EQ(destroyCount, 1);

    // From here the handle is stale. Each call reports failure in its own way, FALSE or 0, and
    // none may reach the window procedure's WM_DESTROY branch again.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(destroyCount, 1) << "no second WM_DESTROY";
    EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    // The message is filled in by hand, since PostMessageA refuses the stale handle and nothing
    // would arrive through the queue.
    MSG msg{};
    msg.hwnd = window;
    msg.message = WM_CLOSE;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_THAT(std::string(compatLastError()), HasSubstr("not a window"));

    // A new window never gets the old handle.
    HWND next = CreateWindowExA(0, "compat-stale", "stale-2", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(next, nullptr);
    // If handles were reused, a stale one kept by a caller would act on a window it does not
    // belong to.
    EXPECT_NE(next, window);
    EXPECT_TRUE(DestroyWindow(next));
    EXPECT_TRUE(UnregisterClassA("compat-stale", nullptr));
}

TEST_F(Win32WindowsTest, TheUserDataSlotHoldsAWholePointer) {
    WNDCLASSA description = testClass("compat-slot");
    ASSERT_NE(RegisterClassA(&description), 0);
    HWND window = CreateWindowExA(0, "compat-slot", "slot", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The value needs 47 bits. A slot of 32 bits would keep only 0x23456789, and the comparison
    // below would fail.
    const LONG_PTR wide = static_cast<LONG_PTR>(0x7ff123456789LL);
    // Here 0 is the earlier content of a slot that was never set, not a failure.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, wide), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), wide);
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 1), wide) << "returns the old value";
    DestroyWindow(window);
    UnregisterClassA("compat-slot", nullptr);
}

TEST_F(Win32WindowsTest, TheTitleIsTheCaptionTheWindowSystemShows) {
    WNDCLASSA description = testClass("compat-title");
    ASSERT_NE(RegisterClassA(&description), 0);
    HWND window = CreateWindowExA(0, "compat-title", "first title", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << compatLastError();
    ASSERT_TRUE(SetWindowTextA(window, "velta  24.00 s  60 fps  paused"));
    EXPECT_NE(xtest::findWindow("velta  24.00 s  60 fps  paused"), 0u) << "the X server has the new name";
    char text[64];
    // The result is the number of characters without the closing null: 30 for this title.
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 30);
    EXPECT_STREQ(text, "velta  24.00 s  60 fps  paused");
    // The size counts the closing null, so 6 bytes hold the 5 characters of "velta" and the null.
    EXPECT_EQ(GetWindowTextA(window, text, 6), 5) << "cut to the buffer";
    EXPECT_STREQ(text, "velta");
    DestroyWindow(window);
    EXPECT_FALSE(SetWindowTextA(window, "gone"));
    // The buffer still holds "velta" from the call above. With a stale handle the call must empty
    // it, so that a caller who ignores the 0 does not read old text.
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    UnregisterClassA("compat-title", nullptr);
}

// EXPECT_DEATH runs each statement in a child process and matches the pattern against its error
// output, so the abort does not end the test program.
TEST(Win32Unsupported, AnUnsupportedArgumentAbortsNamingTheCallAndTheArgument) {
    MSG msg;
    // Passing 0, 0 means no filter, as in the other calls here. The range 1 to 9 asks for one.
    EXPECT_DEATH(PeekMessageA(&msg, nullptr, 1, 9, PM_REMOVE), "PeekMessageA.*message filters");
    EXPECT_DEATH(MessageBoxA(nullptr, "t", "c", 0), "MessageBoxA.*MB_YESNO");
    RECT rect{0, 0, 1, 1};
    EXPECT_DEATH(AdjustWindowRectEx(&rect, 0x40000000u /* a child window */, FALSE, 0), "AdjustWindowRectEx.*style");
}

}  // namespace
