// Device contexts, rendering contexts, the virtual display and full screen,
// on real SDL windows and Mesa contexts on the test's own X server.
#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "compat/HeadlessGL.h"
#include "compat/Picture.h"
#include "compat/wgl.h"
#include "tests/platform/XTestServer.h"

using ::testing::HasSubstr;

namespace {

constexpr GLenum kFramebufferBinding = 0x8CA6;  // GL_FRAMEBUFFER_BINDING

// These tests read their results from API calls, the X server and GL, so every message simply gets
// the default handling.
LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Only the four bit counts vary between the tests. The empty braces zero every other field, and
// the flags ask for a double-buffered RGBA window that OpenGL can draw into.
PIXELFORMATDESCRIPTOR descriptor(BYTE colour, BYTE alpha, BYTE depth, BYTE stencil) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = colour;
    pfd.cAlphaBits = alpha;
    pfd.cDepthBits = depth;
    pfd.cStencilBits = stencil;
    return pfd;
}

GLint boundFramebuffer() {
    // Framebuffer 0 is the window itself and any other name is an off-screen buffer. The start
    // value -1 is no framebuffer name, so a query that writes nothing cannot pass for the window.
    GLint framebuffer = -1;
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    return framebuffer;
}

// Keeps the handles of one window and its context. A test fills them through open() or by itself,
// and TearDown releases whatever is set, so a test that stops half-way is cleaned up too. A test
// that deletes its own context must set the member back to null.
class WglTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any window is made. A fatal failure here keeps the test body from
        // running at all.
        ASSERT_TRUE(xtest::useOwnXServer());
        WNDCLASSA description{};
        description.style = CS_OWNDC;
        description.lpfnWndProc = plainProc;
        description.lpszClassName = "compat-wgl";
        RegisterClassA(&description);
    }
    void TearDown() override {
        // The order matters: the context is released and deleted while its window still exists,
        // then the window goes, and the class last, because a class that still has a window cannot
        // be unregistered.
        if (context) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        // IsWindow turns away a handle that was destroyed already as well as one that was never
        // set.
        if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassA("compat-wgl", nullptr);
        MSG msg;
        // Empties the queue, so that no message left over from this test is picked up by a later
        // test's PeekMessageA.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // A 640 x 480 GL window with a current context, as velta makes it.
    void open(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
              PIXELFORMATDESCRIPTOR pfd = descriptor(24, 8, 24, 8)) {
        // The rectangle starts as the wanted client area and is grown by the frame. Its left and
        // top can become negative, so the outer size is right minus left and bottom minus top, and
        // the client area remains 640 x 480.
        RECT outer{0, 0, 640, 480};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        window = CreateWindowExA(0, "compat-wgl", title, style, 0, 0, outer.right - outer.left,
                                 outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr) << compatLastError();
        dc = GetDC(window);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDC(window), dc) << "one device context per window";
        // The pixel format has to be set before wglCreateContext, since the context is made for
        // the format of its device context.
        int format = ChoosePixelFormat(dc, &pfd);
        ASSERT_NE(format, 0);
        ASSERT_TRUE(SetPixelFormat(dc, format, &pfd)) << compatLastError();
        context = wglCreateContext(dc);
        ASSERT_NE(context, nullptr) << compatLastError();
        ASSERT_TRUE(wglMakeCurrent(dc, context));
        // The X server is searched by title, so tests that share the server need titles of their
        // own. The id lets xdotool and xtest::geometry reach the window without going through the
        // compat layer.
        id = xtest::findWindow(title);
        ASSERT_NE(id, 0u);
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    unsigned long id = 0;
};

// HeadlessGL makes a context current without wglCreateContext, so its handles stand for a context
// the wgl calls did not make. The test moves from that pair to its own and back, then deletes its
// own while it is current.
TEST_F(WglTest, CreatingAContextLeavesTheCurrentPairAlone) {
    HeadlessGL other;
    ASSERT_TRUE(other.open(32, 32)) << other.lastError();
    HGLRC foreign = wglGetCurrentContext();
    HDC foreignDc = wglGetCurrentDC();
    ASSERT_NE(foreign, nullptr);
    ASSERT_NE(foreignDc, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), foreign) << "the same handle every time";

    window = CreateWindowExA(0, "compat-wgl", "wgl-pair", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = descriptor(24, 8, 24, 8);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    // SDL makes a new context current as it creates it, but wglCreateContext must not, so the pair
    // from before has to be in place again.
    EXPECT_EQ(wglGetCurrentContext(), foreign);
    EXPECT_EQ(wglGetCurrentDC(), foreignDc);

    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    EXPECT_EQ(wglGetCurrentDC(), dc);
    ASSERT_TRUE(wglMakeCurrent(foreignDc, foreign)) << "a context made elsewhere can be restored";
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Opaque blue as 0xAARRGGBB. Reading it through the other object shows that the clear went to
    // its context and not to the new window's.
    EXPECT_EQ(other.readPixels(1, 1, 1, 1)[0], 0xFF0000FFu);

    // Deleting the current context releases it first.
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_TRUE(wglDeleteContext(context));
    // Keeps TearDown from deleting the context a second time.
    context = nullptr;
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    other.close();
}

TEST_F(WglTest, AnotherPixelFormatRemakesTheWindowInPlace) {
    window = CreateWindowExA(0, "compat-wgl", "wgl-format", WS_POPUP | WS_VISIBLE, 30, 40, 320, 240, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The window has an X id before any pixel format is set, which gives the later id something to
    // be compared with.
    unsigned long before = xtest::findWindow("wgl-format");
    ASSERT_NE(before, 0u);
    dc = GetDC(window);
    PIXELFORMATDESCRIPTOR same = descriptor(24, 8, 24, 8);
    PIXELFORMATDESCRIPTOR other = descriptor(16, 0, 16, 0);
    // Both numbers are taken before a format is set, so the refusal at the end concerns a format
    // that was on offer for this same device context.
    int sameFormat = ChoosePixelFormat(dc, &same);
    int otherFormat = ChoosePixelFormat(dc, &other);
    ASSERT_TRUE(SetPixelFormat(dc, otherFormat, &other)) << compatLastError();

    // The visual is fixed when an X window is made: a new one took its place.
    unsigned long after = xtest::findWindow("wgl-format");
    ASSERT_NE(after, 0u);
    EXPECT_NE(after, before);
    xtest::Geometry where = xtest::geometry(after);
    EXPECT_EQ(where.x, 30);
    EXPECT_EQ(where.y, 40);
    EXPECT_EQ(where.width, 320);
    EXPECT_EQ(where.height, 240);
    EXPECT_TRUE(IsWindow(window)) << "same handle";

    context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // A driver may give more depth bits than were asked for, so 16 is the lower bound and not the
    // exact value.
    EXPECT_GE(depth, 16);
    EXPECT_TRUE(SetPixelFormat(dc, otherFormat, &other)) << "setting the same format again is fine";
    EXPECT_FALSE(SetPixelFormat(dc, sameFormat, &same)) << "a window's format is set once";
}

TEST_F(WglTest, AWindowOfTheClientSizeIsDrawnDirectlyAndAResizedOneThroughTheVirtualDisplay) {
    open("wgl-resize");
    EXPECT_EQ(boundFramebuffer(), 0);
    SwapBuffers(dc);
    // Checked again after a swap, because SwapBuffers is where the drawing target can change.
    EXPECT_EQ(boundFramebuffer(), 0);

    xtest::run("xdotool windowsize --sync " + std::to_string(id) + " 900 700");
    MSG msg;
    // xdotool waits for the X server only, so the program still has to fetch the event and swap.
    // The loop ends as soon as the target changes and gives up after 100 rounds of 10 ms, about a
    // second.
    for (int i = 0; i < 100 && boundFramebuffer() == 0; ++i) {  // the resize arrives as an SDL event
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        SwapBuffers(dc);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(boundFramebuffer(), 0) << "the switch happens inside SwapBuffers";
    // Drawing still sees a 640 x 480 picture: the off-screen buffer is that size.
    glViewport(0, 0, 640, 480);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte pixel[4] = {};
    // The last pixel of a 640 x 480 picture, counted from 0 at the bottom left. Green there shows
    // that the buffer reaches the full size.
    glReadPixels(639, 479, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    // The window's 24 depth bits: another precision would change which of
    // the blob's faces wins where they nearly touch.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, 24);

    xtest::run("xdotool windowsize --sync " + std::to_string(id) + " 640 480");
    for (int i = 0; i < 100 && boundFramebuffer() != 0; ++i) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        SwapBuffers(dc);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(boundFramebuffer(), 0) << "back to drawing straight into the window";
}

TEST_F(WglTest, FullScreenCoversTheDisplayAndLeavingPutsTheWindowBack) {
    open("wgl-full");
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL) << compatLastError();
    // No message is fetched and no buffer swapped before these checks: the window's size and the
    // drawing target have changed by the time the call returns. The mode asks for 640 x 480, yet
    // the window covers the whole 1280 x 1024 display, so the picture goes through an off-screen
    // buffer.
    xtest::Geometry where = xtest::geometry(id);
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);
    EXPECT_EQ(where.width, 1280);
    EXPECT_EQ(where.height, 1024);
    EXPECT_NE(boundFramebuffer(), 0);

    ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    where = xtest::geometry(id);
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 480);
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);
    EXPECT_EQ(boundFramebuffer(), 0);
}

// The viewport the picture's whole 640 x 480 gets now.
std::array<GLint, 4> wholePictureViewport() {
    // compatViewport takes picture coordinates, and reading GL_VIEWPORT back tells where they land
    // in the current target. Each call also leaves the viewport set to the whole picture.
    compatViewport(0, 0, 640, 480);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

// The colour at (x, y) of what is drawn into now, as 0xRRGGBB.
unsigned colourAt(int x, int y) {
    GLubyte pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return static_cast<unsigned>(pixel[0]) << 16 | static_cast<unsigned>(pixel[1]) << 8 | pixel[2];
}

TEST_F(WglTest, FullScreenDrawsThePictureAtTheDisplaysResolutionOrAtTheModesSize) {
    struct Case {
        DWORD fields;
        DWORD width, height;
        bool offScreen;                // drawn into a framebuffer, then scaled up
        std::array<GLint, 4> picture;  // where the picture's 640 x 480 lands
        int barX, barY;                // a pixel of a black bar
    };
    // The picture is scaled by the smaller of the two ratios and centred. On 1280 x 1024 these are
    // 2 and 2.13, so it becomes 1280 x 960 with bars of (1024 - 960) / 2 = 32 rows. In 1000 x 600
    // they are 1.56 and 1.25, so it becomes 800 x 600 with bars 100 columns wide. A barX of -1
    // marks a mode without bars.
    const Case cases[] = {
        {DM_BITSPERPEL, 0, 0, false, {0, 32, 1280, 960}, 640, 10},                           // the 1280 x 1024 screen itself
        {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 640, 480, true, {0, 0, 640, 480}, -1, -1},  // as before
        {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 1000, 600, true, {100, 0, 800, 600}, 50, 300},
    };
    open("wgl-picture");
    for (const Case& c : cases) {
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = c.fields;
        mode.dmBitsPerPel = 32;
        mode.dmPelsWidth = c.width;
        mode.dmPelsHeight = c.height;
        ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL) << compatLastError();
        MSG msg;
        for (int i = 0; i < 100 && wholePictureViewport() != c.picture; ++i) {  // the new size arrives with a swap
            PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
            SwapBuffers(dc);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(wholePictureViewport(), c.picture) << c.width << "x" << c.height;
        EXPECT_EQ(boundFramebuffer() != 0, c.offScreen) << c.width << "x" << c.height;
        // The show's white clear stays inside the picture; the bars stay black.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        // glClear ignores the viewport and is held back only by the scissor box, so a white bar
        // pixel would mean that the scissor does not match the picture.
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(colourAt(c.picture[0] + c.picture[2] / 2, c.picture[1] + c.picture[3] / 2), 0xFFFFFFu);
        EXPECT_EQ(colourAt(c.picture[0], c.picture[1]), 0xFFFFFFu);
        // The far corner is the last pixel inside: for the first case (0 + 1280 - 1, 32 + 960 - 1)
        // = (1279, 991).
        EXPECT_EQ(colourAt(c.picture[0] + c.picture[2] - 1, c.picture[1] + c.picture[3] - 1), 0xFFFFFFu);
        if (c.barX >= 0) {
            EXPECT_EQ(colourAt(c.barX, c.barY), 0x000000u) << c.width << "x" << c.height;
        }
        // Each case starts again from the window, so no mode is entered from another full-screen
        // mode.
        ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    }
    // Back in the 640 x 480 window everything is as it was.
    MSG msg;
    for (int i = 0; i < 100 && wholePictureViewport() != std::array<GLint, 4>{0, 0, 640, 480}; ++i) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        SwapBuffers(dc);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(wholePictureViewport(), (std::array<GLint, 4>{0, 0, 640, 480}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "no scissor where nothing lies outside the picture";
}

TEST(WglCursor, ShowCursorKeepsTheDisplayCounter) {
    // FALSE takes one from the counter, TRUE adds one, and the new value is returned. From 0 the
    // calls give -1, -2, -1, 0, 1, 0, so the counter ends where it began.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
}

// A plain TEST without the fixture, so no window is opened for the mode change to act on.
TEST(WglNoWindow, FullScreenWithoutAWindowFailsAndSaysWhy) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    EXPECT_THAT(std::string(compatLastError()), HasSubstr("no window"));
}

}  // namespace
