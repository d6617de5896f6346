/*
 * Keeps one GL context for the whole program: the first suite's set-up opens it, later suites find
 * it and skip that work, and it stays open between suites. SetUp then checks it, empties the error
 * queue and resets the viewport before a test. Other GL state carries over, and useSceneState sets
 * what the scene needs.
 */
#include "tests/support/GlTest.h"

#include <GL/gl.h>

#include <memory>

#include "compat/HeadlessGL.h"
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
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(1, 1, 1, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint32_t> GlTest::readPixels(int x, int y, int width, int height) {
    return context->readPixels(x, y, width, height);
}

uint32_t GlTest::pixelAt(int x, int y) { return readPixels(x, y, 1, 1)[0]; }
