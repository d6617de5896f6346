// Frames read back from a held virtual display, at once or queued: a queued
// frame comes back while the next is drawn into the display's other
// framebuffer, so both framebuffers must show the same picture at the same
// place, bars included, and every frame must come back once, in order.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compat/Offscreen.h"
#include "compat/Picture.h"
#include "compat/wgl.h"
#include "tests/platform/XTestServer.h"

namespace {

LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Colour {
    float red, green, blue;
    uint32_t bgra() const {  // as the rows hold it, read as a little-endian word
        auto byte = [](float c) { return static_cast<uint32_t>(c * 255.0f + 0.5f); };
        return 0xFF000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
    }
};

// One frame as the show draws one: a clear of the picture, then a quad over
// its left half, both in 640 x 480 picture units.
void drawFrame(const Colour& background, const Colour& left) {
    glClearColor(background.red, background.green, background.blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    compatViewport(0, 0, 320, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(left.red, left.green, left.blue);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

uint32_t pixel(const std::vector<uint8_t>& rows, int width, int x, int y) {  // y from the top
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return rows[at] | rows[at + 1] << 8 | rows[at + 2] << 16 | static_cast<uint32_t>(rows[at + 3]) << 24;
}

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xtest::useOwnXServer());
        compatRenderOffscreen();
        WNDCLASSA description{};
        description.style = CS_OWNDC;
        description.lpfnWndProc = plainProc;
        description.lpszClassName = "compat-offscreen";
        RegisterClassA(&description);
        window = CreateWindowExA(0, "compat-offscreen", "offscreen", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr) << compatLastError();
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cAlphaBits = 8;
        pfd.cDepthBits = 24;
        int format = ChoosePixelFormat(dc, &pfd);
        ASSERT_TRUE(SetPixelFormat(dc, format, &pfd)) << compatLastError();
        context = wglCreateContext(dc);
        ASSERT_NE(context, nullptr) << compatLastError();
        ASSERT_TRUE(wglMakeCurrent(dc, context));
    }
    void TearDown() override {
        if (context) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassA("compat-offscreen", nullptr);
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

constexpr Colour kColours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
constexpr Colour kLeft{1, 1, 1};

// Checks a frame of 800 x 480: a 640 x 480 picture in the middle (its left
// half white, its right half the frame's colour) between black bars of 80.
void expectFrame(const std::vector<uint8_t>& rows, int width, int height, const Colour& colour, int frame) {
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 480);
    ASSERT_EQ(rows.size(), 800u * 480u * 4u);
    EXPECT_EQ(pixel(rows, width, 40, 240), 0xFF000000u) << "left bar, frame " << frame;
    EXPECT_EQ(pixel(rows, width, 759, 240), 0xFF000000u) << "right bar, frame " << frame;
    EXPECT_EQ(pixel(rows, width, 80, 0), kLeft.bgra()) << "the picture's top left, frame " << frame;
    EXPECT_EQ(pixel(rows, width, 399, 479), kLeft.bgra()) << "the left half's bottom right, frame " << frame;
    EXPECT_EQ(pixel(rows, width, 400, 240), colour.bgra()) << "the right half, frame " << frame;
    EXPECT_EQ(pixel(rows, width, 719, 479), colour.bgra()) << "the picture's bottom right, frame " << frame;
}

TEST_F(OffscreenTest, QueuedFramesComeBackOnceInOrderWhileTheNextIsDrawn) {
    ASSERT_TRUE(compatHoldVirtualDisplay(window, 800, 480)) << compatLastError();
    std::vector<uint8_t> rows;
    int width = 0, height = 0;
    bool ready = true;
    for (int frame = 0; frame < 5; ++frame) {
        drawFrame(kColours[frame], kLeft);
        compatEndFrame();  // as the capture does: the queued frame is then finished
        ASSERT_TRUE(compatQueueFrame(window, rows, width, height, ready)) << compatLastError();
        if (frame == 0) {
            EXPECT_FALSE(ready) << "the first frame comes back with the second";
            continue;
        }
        ASSERT_TRUE(ready) << "frame " << frame;
        expectFrame(rows, width, height, kColours[frame - 1], frame - 1);
    }
    ASSERT_TRUE(compatTakeQueuedFrame(window, rows, width, height, ready)) << compatLastError();
    ASSERT_TRUE(ready) << "the last frame waits to be taken";
    expectFrame(rows, width, height, kColours[4], 4);
    ASSERT_TRUE(compatTakeQueuedFrame(window, rows, width, height, ready));
    EXPECT_FALSE(ready) << "each frame comes back once";
}

TEST_F(OffscreenTest, WithoutAHeldDisplayAFrameComesBackAtOnce) {
    std::vector<uint8_t> rows;
    int width = 0, height = 0;
    bool ready = false;
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame(kColours[frame], kLeft);
        ASSERT_TRUE(compatQueueFrame(window, rows, width, height, ready)) << compatLastError();
        ASSERT_TRUE(ready);
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
        EXPECT_EQ(pixel(rows, width, 0, 0), kLeft.bgra());
        EXPECT_EQ(pixel(rows, width, 639, 479), kColours[frame].bgra());
    }
    ASSERT_TRUE(compatTakeQueuedFrame(window, rows, width, height, ready));
    EXPECT_FALSE(ready) << "nothing was left queued";
}

TEST_F(OffscreenTest, AGoneWindowIsRefused) {
    std::vector<uint8_t> rows;
    int width = 0, height = 0;
    bool ready = true;
    HWND stale = window;
    DestroyWindow(window);
    EXPECT_FALSE(compatQueueFrame(stale, rows, width, height, ready));
    EXPECT_FALSE(ready);
    EXPECT_FALSE(compatTakeQueuedFrame(stale, rows, width, height, ready));
}

}  // namespace
