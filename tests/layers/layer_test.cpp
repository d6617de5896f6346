#include <GL/gl.h>

#include <array>
#include <type_traits>
#include <cstdint>
#include <optional>
#include <vector>

#include "layers/Layer.h"
#include "tests/support/GlTest.h"

namespace {

// Yields the time it is evaluated at, so the viewport shows the local time.
class TimeTrack : public Track {
public:
    const float& value(int32_t time) override {
        result = static_cast<float>(time);
        return result;
    }
    float result = 0.0f;
};

// Records what draw sees: its time and the viewport in force.
class ProbeLayer : public Layer {
public:
    void draw(int32_t time) override {
        drawTime = time;
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        ++draws;
    }
    void advanceDraw(int32_t) override {}
    int32_t drawTime = 0;
    std::array<GLint, 4> viewport{};
    int draws = 0;
};

// A layer kind that says only how it draws does not compile into a scene:
// what a seek advances in it must be said too, even when it is nothing.
struct OnlyDraws : Layer {
    void draw(int32_t) override {}
};
static_assert(std::is_abstract_v<OnlyDraws>, "a layer kind must say what a seek's replay advances in it");

}  // namespace

class LayerTime : public GlTest {};

TEST_F(LayerTime, LocalTimeAndScaledDrawTime) {
    struct Case {
        int32_t start, loop, speed, time;
        std::optional<int32_t> local;  // what the viewport tracks see (unchecked if beyond GL's viewport range)
        int32_t drawn;
    };
    const Case cases[] = {
        {0, 0, 1000, 1234, 1234, 1234},
        {500, 0, 1000, 200, -300, -300},      // before the start: negative, not clamped
        {2000, 0, 1000, 2500, 500, 500},
        {0, 400, 1000, 0, 0, 0},
        {0, 400, 1000, 399, 399, 399},
        {0, 400, 1000, 400, 0, 0},
        {0, 400, 1000, 401, 1, 1},
        {0, 400, 1000, -1, -1, -1},
        {0, 400, 1000, -1000, -200, -200},    // remainder toward zero
        {1000, 400, 1000, 0, -200, -200},
        {0, 0, 500, 3, 3, 1},                 // the viewport sees the unscaled time
        {0, 0, 500, -3, -3, -1},
        {0, 0, 2000, 7, 7, 14},
        {0, 0, 0, 5000, 5000, 0},
        // local * speed taken as a wrapped 32-bit product: 3e9 - 2^32 = -1294967296.
        {0, 0, 1000, 3000000, std::nullopt, -1294967},
        {0, 0, -1000, 3000000, std::nullopt, 1294967},
        // time - start wraps: -2147483000 - 1000 gives 2147483296, whose
        // product with 1000 wraps to -352000.
        {1000, 0, 1000, -2147483000, std::nullopt, -352},
        {0, -1, 1000, INT32_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        ProbeLayer layer;
        layer.setStartTime(c.start);
        layer.setLoopLength(c.loop);
        layer.setSpeed(c.speed);
        layer.viewX.set(new TimeTrack(), kOwned);
        layer.render(c.time);
        const std::string where = "start " + std::to_string(c.start) + " loop " + std::to_string(c.loop) +
                                  " speed " + std::to_string(c.speed) + " time " + std::to_string(c.time);
        ASSERT_EQ(layer.draws, 1) << where;
        EXPECT_EQ(layer.drawTime, c.drawn) << where;
        // The clock on its own (a replay without drawing) agrees with render.
        EXPECT_EQ(layer.Layer::drawTime(c.time), c.drawn) << where;
        if (c.local) {
            EXPECT_EQ(layer.viewport[0], *c.local) << where;
            EXPECT_EQ(layer.localTime(c.time), *c.local) << where;
        }
        EXPECT_EQ(layer.viewport[2], 640) << where;
        EXPECT_EQ(layer.viewport[3], 480) << where;
    }
}

TEST_F(LayerTime, DefaultViewportIsTheWholeWindow) {
    ProbeLayer layer;
    glViewport(5, 6, 7, 8);
    layer.render(0);
    EXPECT_EQ(layer.viewport, (std::array<GLint, 4>{0, 0, 640, 480}));
}

TEST_F(LayerTime, ViewportEdgesTruncateTowardZero) {
    ProbeLayer layer;
    layer.viewX.set(new ConstTrack(-0.5f), kOwned);
    layer.viewY.set(new ConstTrack(10.7f), kOwned);
    layer.viewWidth.set(new ConstTrack(639.9f), kOwned);
    layer.viewHeight.set(new ConstTrack(479.99f), kOwned);
    layer.render(0);
    EXPECT_EQ(layer.viewport, (std::array<GLint, 4>{0, 10, 639, 479}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
