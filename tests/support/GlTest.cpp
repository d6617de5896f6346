#include "tests/support/GlTest.h"

#include <GL/gl.h>

#include <memory>

#include "compat/HeadlessGL.h"
#include "layers/SceneState.h"
#include "tests/support/GlDriverPin.h"

namespace {
std::unique_ptr<HeadlessGL> context;
}

void GlTest::SetUpTestSuite() {
    if (!context) {
        context = std::make_unique<HeadlessGL>();
        // A failed open leaves context set, so no later suite tries again, and SetUp reports
        // lastError instead.
        if (!context->open(640, 480)) return;
        pinGlDriver();
    }
}

void GlTest::TearDownTestSuite() {}

void GlTest::SetUp() {
    ASSERT_TRUE(context && context->isOpen()) << "no GL context: " << (context ? context->lastError() : "");
    // Every test starts from a clean, known GL state for what it checks.
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, 640, 480);
}

void GlTest::useSceneState() {
    // What an earlier test may have left, back to the context's defaults.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    setSceneState();
}

std::vector<uint32_t> GlTest::readPixels(int x, int y, int width, int height) {
    return context->readPixels(x, y, width, height);
}

uint32_t GlTest::pixelAt(int x, int y) { return readPixels(x, y, 1, 1)[0]; }
