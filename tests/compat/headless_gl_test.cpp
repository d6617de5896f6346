#include <GL/gl.h>

#include "tests/support/GlTest.h"

// The test context itself: what is cleared is what is read back, so every GL
// test that reads pixels can trust it.
class HeadlessGlTest : public GlTest {};

TEST_F(HeadlessGlTest, ClearColourReadsBackFromBackBuffer) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(639, 479), 0xFFFF0000u);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(320, 240), 0xFF0000FFu);
}
