#pragma once
// A real OpenGL context (Mesa's software renderer) for tests: one hidden
// 640 x 480 window per test program, opened before the first test that needs
// it. Tests read results back with glReadPixels / glGetTexImage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The show's renderer state (setSceneState, layers/SceneState.h, which
    // the scene sets), with blending off, depth writes on and the depth
    // buffer cleared, whatever an earlier test left.
    static void useSceneState();

    // Back-buffer pixels as BGRA words (0xAARRGGBB), x and y from the bottom left.
    static std::vector<uint32_t> readPixels(int x, int y, int width, int height);
    static uint32_t pixelAt(int x, int y);
};
