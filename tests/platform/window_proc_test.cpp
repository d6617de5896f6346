// windowProc through the real stand-in: real SDL windows on the test's own X server.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Window.h"
#include "platform/WindowClass.h"
#include "platform/WindowProc.h"
#include "tests/platform/XTestServer.h"

namespace {

static_assert(sizeof(LONG_PTR) == sizeof(void*), "the user-data slot holds a whole pointer");

// Handlers are plain functions with no captured state, so recordCreate reports what it saw through
// this variable. A test that reads it has to reset it first.
Window* objectSeenAtCreate = nullptr;

LRESULT recordCreate(HWND, Window* object, WPARAM, LPARAM) {
    objectSeenAtCreate = object;
    return 0;
}

// Answers 7 so that the result cannot be confused with the 0 that WM_CLOSE gives when it goes
// unhandled.
LRESULT refuseClose(HWND, Window*, WPARAM, LPARAM) { return 7; }

// Empties the thread's queue without dispatching anything, so no window procedure runs for the
// messages taken. PeekMessageA reports WM_QUIT like other messages, which lets it be counted too.
std::vector<MSG> drainQueue() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
}

// WM_QUIT belongs to no window, so the handle is ignored for it and callers pass nullptr.
int countOf(const std::vector<MSG>& messages, HWND window, UINT message) {
    int n = 0;
    for (const MSG& msg : messages)
        if (msg.message == message && (message == WM_QUIT || msg.hwnd == window)) ++n;
    return n;
}

// The tests share one message queue, so it is emptied on both sides of each test; otherwise a quit
// message left by one would be counted in the next. TearDown runs after the test body's local
// windows are destroyed, so messages from their destruction are removed as well.
class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the first use of the message queue. If it fails, the test body is not run.
        ASSERT_TRUE(xtest::useOwnXServer());
        drainQueue();
    }
    void TearDown() override { drainQueue(); }
};

TEST_F(WindowProcTest, TheObjectIsBoundAtNcCreateInThePointerSizedSlot) {
    WindowClass windowClass;
    // Must be set before create, since WM_CREATE is sent while the window is being created.
    windowClass.table.setHandler(WM_CREATE, recordCreate);
    Window window(windowClass);
    objectSeenAtCreate = nullptr;
    ASSERT_TRUE(window.create(200, 100, "proc-bind")) << compatLastError();

    // WM_CREATE follows WM_NCCREATE inside CreateWindowExA: its handler
    // already received the object.
    EXPECT_EQ(objectSeenAtCreate, &window);
    LONG_PTR stored = GetWindowLongPtrA(window.handle(), GWLP_USERDATA);
    EXPECT_EQ(reinterpret_cast<Window*>(stored), &window);
}

TEST_F(WindowProcTest, AHandlersResultIsTheAnswerAndDefWindowProcIsNotCalled) {
    WindowClass windowClass;
    windowClass.table.setHandler(WM_CLOSE, refuseClose);
    Window window(windowClass);
    ASSERT_TRUE(window.create(200, 100, "proc-handled")) << compatLastError();
    HWND handle = window.handle();

    EXPECT_EQ(SendMessageA(handle, WM_CLOSE, 0, 0), 7);
    EXPECT_TRUE(IsWindow(handle)) << "DefWindowProcA would have destroyed the window";

    // Without the handler WM_CLOSE reaches DefWindowProcA, which destroys the
    // window; WM_DESTROY's handler then posts the quit message.
    windowClass.table.setHandler(WM_CLOSE, nullptr);
    // The window already exists when the entry is emptied, so this also shows that the table is
    // consulted at the time of each message, not copied at creation.
    EXPECT_EQ(SendMessageA(handle, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(countOf(drainQueue(), nullptr, WM_QUIT), 1);
}

TEST_F(WindowProcTest, UnhandledMessagesAreAnsweredByDefWindowProc) {
    WindowClass windowClass;
    Window window(windowClass);
    ASSERT_TRUE(window.create(200, 100, "proc-default")) << compatLastError();
    // Calls the procedure directly instead of sending, with messages that have no handler in a
    // fresh class table.
    EXPECT_EQ(windowProc(window.handle(), WM_SIZE, 0, 0), 0);
    EXPECT_EQ(windowProc(window.handle(), WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window.handle()));
}

TEST_F(WindowProcTest, EscapePostsExactlyOneCloseAndOtherKeysNothing) {
    WindowClass windowClass;
    Window window(windowClass);
    ASSERT_TRUE(window.create(200, 100, "proc-keys")) << compatLastError();
    HWND handle = window.handle();
    // Drops whatever creating the window queued, so that the counts below reflect the key messages
    // alone.
    drainQueue();

    // 26 and 28 are the codes on either side of VK_ESCAPE, which is 27, so a range check in place
    // of an exact comparison would be caught.
    for (WPARAM key : {WPARAM{'A'}, VK_RETURN, VK_SPACE, WPARAM{26}, WPARAM{28}}) {
        EXPECT_EQ(SendMessageA(handle, WM_KEYDOWN, key, 0), 0) << key;
    }
    EXPECT_EQ(countOf(drainQueue(), handle, WM_CLOSE), 0);

    EXPECT_EQ(SendMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_TRUE(IsWindow(handle)) << "the close is posted, not performed";
    EXPECT_EQ(countOf(drainQueue(), handle, WM_CLOSE), 1);
}

TEST_F(WindowProcTest, MessagesOfAWindowWithoutObjectGoStraightToDefWindowProc) {
    // A class whose window never binds an object (null creation parameter):
    // the table is not consulted, so even WM_KEYDOWN Escape posts nothing.
    WindowClass windowClass;
    // Done by hand because the window is created without a Window object, and CreateWindowExA
    // needs the class name to exist.
    windowClass.registerClass();
    HWND handle = CreateWindowExA(0, windowClass.className(), "proc-unbound", WS_POPUP, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr) << compatLastError();
    EXPECT_EQ(GetWindowLongPtrA(handle, GWLP_USERDATA), 0);
    drainQueue();
    EXPECT_EQ(SendMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(countOf(drainQueue(), handle, WM_CLOSE), 0);
    // No Window object owns this handle, so the test has to destroy it itself.
    EXPECT_TRUE(DestroyWindow(handle));
    EXPECT_EQ(countOf(drainQueue(), nullptr, WM_QUIT), 0) << "no object, so no onDestroy";
}

}  // namespace
