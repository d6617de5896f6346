// GLWindow on real SDL windows and Mesa contexts, on the test's own X server,
// checked against what the X server reports.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "compat/HeadlessGL.h"
#include "compat/ScaledCopy.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "tests/platform/XTestServer.h"

// Xlib's own "Window" type would hide ours.
#define Window XWindow
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#undef Window

namespace {

constexpr GLenum kFramebufferBinding = 0x8CA6;  // GL_FRAMEBUFFER_BINDING

void drainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The cursor counter without changing it.
int cursorCounter() {
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

class GLWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xtest::useOwnXServer());
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        drainQueue();
        if (display) XCloseDisplay(display);
    }

    bool create(GLWindow& window, bool fullScreen, const char* title) {
        return window.create(640, 480, fullScreen, title, 24, 8, 24, 8);
    }

    // True when the X server shows no cursor image at (x, y).
    bool cursorHiddenAt(int x, int y) {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XSync(display, False);
        XFixesCursorImage* image = XFixesGetCursorImage(display);
        if (!image) return false;
        bool hidden = true;
        for (int i = 0; i < image->width * image->height; ++i)
            if ((image->pixels[i] >> 24) != 0) hidden = false;
        XFree(image);
        return hidden;
    }

    // The window's pixel at (x, y) from the top left, as the X server has it.
    unsigned long screenPixel(unsigned long window, int x, int y) {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // A full screen at the display's own resolution (1280 x 1024), and its X window.
    void createAtScreenResolution(GLWindow& window, const char* title, unsigned long& id) {
        window.keepDisplayResolution = true;
        ASSERT_TRUE(create(window, true, title)) << compatLastError();
        id = xtest::findWindow(title);
        ASSERT_NE(id, 0u);
    }

    // The pixel once it is `expected`, or what it is after a second: the
    // server may lag the swap.
    unsigned long screenPixelOnceShown(unsigned long window, int x, int y, unsigned long expected) {
        unsigned long seen = screenPixel(window, x, y);
        for (int attempt = 0; attempt < 50 && seen != expected; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = screenPixel(window, x, y);
        }
        return seen;
    }

    Display* display = nullptr;
};

TEST_F(GLWindowTest, TheClientAreaIs640x480AtTheScreenOrigin) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    ASSERT_TRUE(create(window, false, "glw-geometry")) << compatLastError();
    unsigned long id = xtest::findWindow("glw-geometry");
    ASSERT_NE(id, 0u);
    xtest::Geometry where = xtest::geometry(id);
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 480);

    // The outer size asked of CreateWindowExA included the frame.
    DWORD style = 0, exStyle = 0;
    window.getStyles(style, exStyle);
    EXPECT_EQ(style, 0x10CF0000u);
    EXPECT_EQ(exStyle, 0x40100u);
    RECT outer{0, 0, 640, 480};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    EXPECT_GT(outer.right - outer.left, 640);
    EXPECT_GT(outer.bottom - outer.top, 480);

    // The context is current and draws into the window itself.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLint framebuffer = -1;
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    EXPECT_EQ(framebuffer, 0) << "an unscaled window needs no off-screen picture";
}

TEST_F(GLWindowTest, CreatingTwiceReleasesTheFirstWindowAndContext) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    ASSERT_TRUE(create(window, false, "glw-first")) << compatLastError();
    HWND first = window.handle();
    HGLRC firstContext = window.gl->context;
    ASSERT_TRUE(create(window, false, "glw-second")) << compatLastError();

    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(window.handle(), first);
    EXPECT_FALSE(wglDeleteContext(firstContext)) << "the first context is already deleted";
    EXPECT_EQ(wglGetCurrentContext(), window.gl->context);
    EXPECT_EQ(window.gl->previousContext, nullptr) << "nothing was current once the first set was released";
    EXPECT_EQ(xtest::findWindow("glw-first", 300), 0u);
    EXPECT_NE(xtest::findWindow("glw-second"), 0u);
}

TEST_F(GLWindowTest, CloseTwiceAndCloseOfANeverCreatedWindowDoNothing) {
    GLWindowClass windowClass;
    {
        GLWindow never(windowClass);
        never.close();
        never.close();
        EXPECT_FALSE(never.contextReady);
    }
    GLWindow window(windowClass);
    ASSERT_TRUE(create(window, true, "glw-close-twice")) << compatLastError();
    HWND handle = window.handle();
    window.close();
    EXPECT_FALSE(window.contextReady);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(cursorCounter(), 0);
    window.close();
    EXPECT_EQ(cursorCounter(), 0) << "a second close must not show the cursor again";
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(GLWindowTest, CloseAfterTheUserClosedTheWindowStillRestoresEverything) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    ASSERT_TRUE(create(window, true, "glw-stale")) << compatLastError();
    HWND handle = window.handle();
    EXPECT_EQ(cursorCounter(), -1);

    // The close button's path: DefWindowProcA destroys the window, the object
    // is not told.
    SendMessageA(handle, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(handle));
    EXPECT_TRUE(window.created);
    EXPECT_TRUE(window.contextReady);

    window.close();  // ReleaseDC and DestroyWindow meet a stale handle
    EXPECT_FALSE(window.contextReady);
    EXPECT_FALSE(window.created);
    EXPECT_EQ(cursorCounter(), 0);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(xtest::findWindow("glw-stale", 300), 0u);
}

TEST_F(GLWindowTest, ThePreviouslyCurrentContextIsCurrentAgainAfterClose) {
    HeadlessGL other;
    ASSERT_TRUE(other.open(64, 64)) << other.lastError();
    HGLRC before = wglGetCurrentContext();
    ASSERT_NE(before, nullptr);
    {
        GLWindowClass windowClass;
        GLWindow window(windowClass);
        ASSERT_TRUE(create(window, false, "glw-previous")) << compatLastError();
        EXPECT_NE(wglGetCurrentContext(), before);
        EXPECT_EQ(window.gl->previousContext, before);
        window.close();
        EXPECT_EQ(wglGetCurrentContext(), before);
    }
    // And it draws again into its own window.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(other.readPixels(10, 10, 1, 1)[0], 0xFF00FF00u);
}

TEST_F(GLWindowTest, FullScreenHidesTheCursorAndCloseShowsItAgain) {
    // A plain window stays under the pointer after the full-screen one is
    // gone, so the cursor seen there tells whether it was shown again.
    WindowClass plainClass;
    Window below(plainClass);
    ASSERT_TRUE(below.create(300, 300, "glw-below")) << compatLastError();
    EXPECT_FALSE(cursorHiddenAt(100, 100));

    GLWindowClass windowClass;
    GLWindow window(windowClass);
    ASSERT_TRUE(create(window, true, "glw-cursor")) << compatLastError();
    unsigned long id = xtest::findWindow("glw-cursor");
    ASSERT_NE(id, 0u);
    xtest::Geometry where = xtest::geometry(id);
    EXPECT_EQ(where.x, 0);
    EXPECT_EQ(where.y, 0);
    EXPECT_EQ(where.width, 1280);
    EXPECT_EQ(where.height, 1024);
    EXPECT_TRUE(cursorHiddenAt(100, 100));

    window.close();
    EXPECT_FALSE(cursorHiddenAt(101, 101));
}

TEST_F(GLWindowTest, FullScreenScalesThePictureLetterboxedOntoTheScreen) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    ASSERT_TRUE(create(window, true, "glw-scaled")) << compatLastError();
    unsigned long id = xtest::findWindow("glw-scaled");
    ASSERT_NE(id, 0u);

    GLint framebuffer = 0;
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    EXPECT_NE(framebuffer, 0) << "a scaled picture is drawn off-screen";
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);

    // Red everywhere, blue in the picture's bottom-left quarter.
    glViewport(0, 0, 640, 480);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 320, 240);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.swapBuffers();
    glFinish();

    // 640 x 480 doubled is 1280 x 960: black bars of 32 rows above and below.
    struct Probe {
        int x, y;
        unsigned long rgb;
    };
    const Probe probes[] = {
        {640, 10, 0x000000},   {640, 1013, 0x000000},  // bars
        {1200, 100, 0xFF0000}, {100, 100, 0xFF0000},   // top of the picture
        {100, 900, 0x0000FF},  {700, 900, 0xFF0000},   // bottom-left quarter is blue
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(screenPixelOnceShown(id, probe.x, probe.y, probe.rgb), probe.rgb) << "at " << probe.x << ", " << probe.y;

    // The show's state is untouched by the scaled copy.
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 320);
    EXPECT_EQ(box[3], 240);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[2], 1.0f);
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    EXPECT_NE(framebuffer, 0);
}

// The scaled copy between sizes that are no whole multiple of each other is
// bilinear, as GL's linear copy is: every pixel of the window's picture is
// what bilinear sampling of the picture drawn gives at its centre (the edges
// repeated outward, not faded into black), the picture the right way up and
// the bars black. The picture drawn: 800 x 600 of hard-edged squares over
// ramps, scaled by 1.6 into 1280 x 960 (the X server does it on X11).
TEST_F(GLWindowTest, ScalingByAFractionIsBilinearToTheEdges) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    window.keepDisplayResolution = true;
    ASSERT_TRUE(create(window, true, "glw-bilinear")) << compatLastError();
    unsigned long id = xtest::findWindow("glw-bilinear");
    ASSERT_NE(id, 0u);
    constexpr int kWidth = 800, kHeight = 600;
    window.drawFullScreenAt(kWidth, kHeight);
    GLint framebuffer = 0;
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    ASSERT_NE(framebuffer, 0);

    // Rows from the top: red grows to the right, green downward, blue is
    // squares of 10 pixels, on or off; the top-left square is on.
    std::vector<unsigned char> picture(static_cast<size_t>(kWidth) * kHeight * 4);
    auto at = [&](int x, int y, int channel) -> double {  // y from the top, clamped to the edges
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        return picture[(static_cast<size_t>(y) * kWidth + x) * 4 + channel];
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* pixel = &picture[(static_cast<size_t>(y) * kWidth + x) * 4];
            pixel[0] = (x / 10 + y / 10) % 2 == 0 ? 255 : 0;  // BGRA
            pixel[1] = static_cast<unsigned char>(y * 255 / (kHeight - 1));
            pixel[2] = static_cast<unsigned char>(x * 255 / (kWidth - 1));
            pixel[3] = 255;
        }
    // Into the off-screen picture, bottom row first as GL counts.
    std::vector<unsigned char> bottomUp(picture.size());
    const size_t row = static_cast<size_t>(kWidth) * 4;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&picture[static_cast<size_t>(kHeight - 1 - y) * row], row, &bottomUp[static_cast<size_t>(y) * row]);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glDrawPixels(kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    window.swapBuffers();
    glFinish();

    // What bilinear sampling gives at the centre of the window's pixel (x, y).
    constexpr int kTop = 32;  // 1280 x 960 in the middle of 1280 x 1024
    constexpr double kScale = 1.6;
    auto expected = [&](int x, int y, int channel) {
        const double u = (x + 0.5) / kScale - 0.5, v = (y - kTop + 0.5) / kScale - 0.5;
        const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
        const double fu = u - u0, fv = v - v0;
        return (1 - fv) * ((1 - fu) * at(u0, v0, channel) + fu * at(u0 + 1, v0, channel)) +
               fv * ((1 - fu) * at(u0, v0 + 1, channel) + fu * at(u0 + 1, v0 + 1, channel));
    };
    // A level or two apart is rounding (the server weighs its samples in
    // 1/128ths); an edge faded or a picture upside down is far more.
    constexpr double kTolerance = 3.0;
    int wrong = 0, firstX = -1, firstY = -1;
    double worst = 0.0;
    for (int attempt = 0; attempt < 50; ++attempt) {  // the server may lag the swap
        XImage* image = XGetImage(display, id, 0, 0, 1280, 1024, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        wrong = 0;
        worst = 0.0;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x) {
                const unsigned long seen = XGetPixel(image, x, y) & 0xFFFFFF;
                const bool bar = y < kTop || y >= 1024 - kTop;
                double off = 0.0;
                for (int channel = 0; channel < 3; ++channel) {
                    const double value = static_cast<double>((seen >> (8 * channel)) & 0xFF);
                    off = std::max(off, std::abs(value - (bar ? 0.0 : expected(x, y, channel))));
                }
                worst = std::max(worst, off);
                if (off > (bar ? 0.0 : kTolerance) && wrong++ == 0) firstX = x, firstY = y;
            }
        XDestroyImage(image);
        if (wrong == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(wrong, 0) << "the first wrong pixel at " << firstX << ", " << firstY << "; the worst " << worst
                        << " levels off";
}

// Dynamic resolution's path: a native full screen told to draw smaller draws
// off-screen at that size, and the copy fills the window's picture (1280 x 960
// in the middle of 1280 x 1024) to the pixel, the bars exactly black; back at
// 0 x 0 it draws straight into the window again. The window stays where it is
// through every change.
TEST_F(GLWindowTest, DrawingFullScreenSmallerFillsThePictureWithExactBars) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    unsigned long id = 0;
    ASSERT_NO_FATAL_FAILURE(createAtScreenResolution(window, "glw-smaller", id));
    GLint framebuffer = -1;
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    EXPECT_EQ(framebuffer, 0) << "the display's own resolution needs no off-screen picture";

    struct Step {
        int width, height;
        bool offScreen;
    } steps[] = {{800, 600, true}, {960, 720, true}, {640, 480, true}, {0, 0, false}};
    for (const Step& step : steps) {
        window.drawFullScreenAt(step.width, step.height);
        glGetIntegerv(kFramebufferBinding, &framebuffer);
        EXPECT_EQ(framebuffer != 0, step.offScreen) << step.width;
        // The whole picture white, as the show's first clear makes it.
        glViewport(0, 0, step.width > 0 ? step.width : 1280, step.height > 0 ? step.height : 1024);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window.swapBuffers();
        glFinish();

        XImage* image = nullptr;
        int wrong = 0, firstX = -1, firstY = -1;
        for (int attempt = 0; attempt < 50; ++attempt) {  // the server may lag the swap
            image = XGetImage(display, id, 0, 0, 1280, 1024, AllPlanes, ZPixmap);
            ASSERT_NE(image, nullptr);
            wrong = 0;
            for (int y = 0; y < 1024; ++y) {
                const unsigned long expected = y < 32 || y >= 992 ? 0x000000 : 0xFFFFFF;
                for (int x = 0; x < 1280; ++x) {
                    if ((XGetPixel(image, x, y) & 0xFFFFFF) == expected) continue;
                    if (wrong++ == 0) firstX = x, firstY = y;
                }
            }
            XDestroyImage(image);
            if (wrong == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(wrong, 0) << "drawn at " << step.width << " x " << step.height << ": the first wrong pixel at "
                            << firstX << ", " << firstY;
        xtest::Geometry where = xtest::geometry(id);
        EXPECT_EQ(where.width, 1280);
        EXPECT_EQ(where.height, 1024);
    }
}

// Dynamic resolution prepares the scaled copy before the first frame (a
// software renderer compiles its code at first use): that shows nothing, and
// leaves the show's state and the window's drawing as they were; the copies
// of the frames after it fill the picture as ever.
TEST_F(GLWindowTest, PreparingTheScaledCopyShowsNothingAndDisturbsNothing) {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    unsigned long id = 0;
    ASSERT_NO_FATAL_FAILURE(createAtScreenResolution(window, "glw-prepare", id));
    // The picture white on the screen, drawn straight into the window.
    glViewport(0, 0, 1280, 1024);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.swapBuffers();
    glFinish();
    ASSERT_EQ(screenPixelOnceShown(id, 640, 512, 0xFFFFFF), 0xFFFFFFu);

    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 20, 30, 40);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    for (const int width : {640, 1120}) {
        int64_t microseconds = -1;
        EXPECT_TRUE(compatPrepareScaledCopy(window.handle(), width, width * 3 / 4, microseconds)) << width;
        EXPECT_GT(microseconds, 0) << width;
    }
    int64_t unused = 0;
    EXPECT_FALSE(compatPrepareScaledCopy(window.handle(), 0, 480, unused));

    GLint framebuffer = -1;
    glGetIntegerv(kFramebufferBinding, &framebuffer);
    EXPECT_EQ(framebuffer, 0) << "still drawing straight into the window";
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[3], 40);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[2], 1.0f);
    EXPECT_EQ(clear[0], 0.0f);
    glDisable(GL_SCISSOR_TEST);
    // Nothing swapped: the screen still shows the white picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(screenPixel(id, 640, 512), 0xFFFFFFu);

    // A frame drawn smaller afterwards: the copy fills the picture white.
    window.drawFullScreenAt(640, 480);
    glViewport(0, 0, 640, 480);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.swapBuffers();
    glFinish();
    const struct {
        int x, y;
        unsigned long rgb;
    } probes[] = {{640, 10, 0x000000}, {640, 1013, 0x000000}, {5, 40, 0xFFFFFF}, {1275, 985, 0xFFFFFF}};
    for (const auto& probe : probes)
        EXPECT_EQ(screenPixelOnceShown(id, probe.x, probe.y, probe.rgb), probe.rgb) << "at " << probe.x << ", " << probe.y;
}

}  // namespace
