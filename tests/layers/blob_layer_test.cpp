#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "anim/Track.h"
#include "image/PixelImage.h"
#include "image/Texture.h"
#include "image/Upload.h"
#include "layers/BlobLayer.h"
#include "layers/ShapeRandom.h"
#include "tests/support/GlTest.h"

namespace {

// Remembers the times it is evaluated at and yields time / 1000.
class RecordingTrack : public Track {
public:
    // The vector belongs to the caller and has to outlive the track. In the y loop test both
    // vectors are declared before the blob that owns the tracks, so they are destroyed after it.
    explicit RecordingTrack(std::vector<int32_t>& seen) : seen_(seen) {}
    const float& value(int32_t time) override {
        seen_.push_back(time);
        result_ = static_cast<float>(time) / 1000.0f;
        return result_;
    }

private:
    std::vector<int32_t>& seen_;
    // value() returns a reference, so the result needs storage that outlasts the call.
    float result_ = 0.0f;
};

class SolidTexture {
public:
    // The upload needs a current GL context, so create these inside a test body; there they are
    // also destroyed before the fixture is torn down.
    explicit SolidTexture(uint32_t pixel) {
        PixelImage image;
        image.allocate(1, 1);
        image.pixels[0] = pixel;
        uploadImageTo(texture, image);
    }
    ~SolidTexture() { texture.deleteName(); }
    Texture texture;
};

std::array<float, 16> modelView() {
    std::array<float, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// R = 1 + 1 + 0 + 0 everywhere: a sphere of radius 2.
const ShapeParams kRadiusTwo{{0, 1, 0, 0, 0, 1, 0, 0}};

}  // namespace

class BlobLayerTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ShapeRandom::reset();
        useSceneState();
    }
};

TEST_F(BlobLayerTest, ConstructionTakesTheFirstSixteenDraws) {
    BlobLayer blob;
    EXPECT_EQ(blob.mesh.from, (ShapeParams{{1, 2, 4, 0, 4, 4, 3, 3}}));
    EXPECT_EQ(blob.mesh.to, (ShapeParams{{2, 4, 0, 0, 1, 2, 1, 1}}));
    EXPECT_EQ(blob.mesh.rows, 64);
    EXPECT_EQ(blob.mesh.columns, 64);
    EXPECT_EQ(blob.mesh.period, 400);
    EXPECT_EQ(blob.texture, nullptr);
    EXPECT_EQ(blob.yLoopLength, 0);
    // A second blob continues the same sequence instead of starting over.
    BlobLayer second;
    EXPECT_EQ(second.mesh.from, (ShapeParams{{0, 2, 2, 1, 1, 4, 2, 3}}));
}

TEST_F(BlobLayerTest, YLoopMapsOnlyTheYTracksTime) {
    struct Case {
        int32_t loopStart, loopLength, time;
        int32_t xTime, yTime;
    };
    const Case cases[] = {
        {10200, 400, 1234, 1234, 10234},
        {10200, 0, 1234, 1234, 1234},
        {10200, 400, 400, 400, 10200},
        {10200, 400, -1, -1, 10199},  // the remainder keeps the sign of time
        {0, 0, -50, -50, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        std::vector<int32_t> xSeen, ySeen;
        BlobLayer blob;
        blob.xTrack.set(new RecordingTrack(xSeen), kOwned);
        blob.yTrack.set(new RecordingTrack(ySeen), kOwned);
        blob.yLoopStart = c.loopStart;
        blob.yLoopLength = c.loopLength;
        glLoadIdentity();
        blob.place(c.time);
        EXPECT_EQ(xSeen, std::vector<int32_t>{c.xTime});
        EXPECT_EQ(ySeen, std::vector<int32_t>{c.yTime});
        // The blob stands at (x, y, -4): the matrix's translation column.
        const auto m = modelView();
        EXPECT_FLOAT_EQ(m[12], c.xTime / 1000.0f);
        EXPECT_FLOAT_EQ(m[13], c.yTime / 1000.0f);
        EXPECT_FLOAT_EQ(m[14], -4.0f);
    }
}

TEST_F(BlobLayerTest, WobblesAboutXThenY) {
    struct Case {
        int32_t time;
        double tiltDegrees, turnDegrees;  // about x, then about y
    };
    // sin(t * 0.0005) * -10 and sin(t * 0.000046860358) * 10.
    const Case cases[] = {
        {0, 0.0, 0.0},
        {3142, -9.9999998, 1.4670385},
        {-3142, 9.9999998, -1.4670385},
        {33521, 8.6868262, 9.9999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        BlobLayer blob;
        glLoadIdentity();
        blob.place(c.time);
        const auto m = modelView();
        const double a = c.tiltDegrees * std::numbers::pi / 180.0, b = c.turnDegrees * std::numbers::pi / 180.0;
        // Rx(a) * Ry(b), column-major.
        const double expected[9] = {std::cos(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b),
                                    0.0,         std::cos(a),               std::sin(a),
                                    std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
        const int at[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[at[i]], expected[i], 2e-4) << "element " << at[i];
    }
}

TEST_F(BlobLayerTest, DrawsWithItsTextureOrFlatInItsColour) {
    SolidTexture blue(0xFF0000FFu);
    SolidTexture red(0xFFFF0000u);
    BlobLayer blob;
    blob.mesh.from = kRadiusTwo;
    blob.mesh.to = kRadiusTwo;

    // Without a texture: its colour, whatever another layer left bound.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blue.texture.name));
    blob.green.set(new ConstTrack(0.0f), kOwned);
    blob.blue.set(new ConstTrack(0.0f), kOwned);
    blob.render(0);
    EXPECT_EQ(GlTest::pixelAt(320, 240) & 0xFFFFFFu, 0xFF0000u);
    // A sphere of radius 2 at distance 4 spans about 0.58 of the half-width.
    EXPECT_EQ(GlTest::pixelAt(320 + 150, 240) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(GlTest::pixelAt(320 + 220, 240) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(GlTest::pixelAt(5, 5) & 0xFFFFFFu, 0xFFFFFFu);

    // With one, multiplied by the colour: red through (1, 0, 0) stays red,
    // blue through it goes black.
    for (const SolidTexture* texture : {&red, &blue}) {
        blob.texture = const_cast<Texture*>(&texture->texture);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        blob.render(0);
        EXPECT_EQ(GlTest::pixelAt(320, 240) & 0xFFFFFFu, texture == &red ? 0xFF0000u : 0x000000u);
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, blue.texture.name);
    // Client arrays are switched off again after the draw.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Scale and rotation act about the blob's own centre, the turn about the
// view axis before the wobbles.
TEST_F(BlobLayerTest, ScaleAndRotationTransformAboutItsCentre) {
    BlobLayer plain, changed;
    changed.scale.set(new ConstTrack(0.5f), kOwned);
    changed.rotation.set(new ConstTrack(90.0f), kOwned);
    glLoadIdentity();
    plain.place(0);
    const auto a = modelView();
    glLoadIdentity();
    changed.place(0);
    const auto b = modelView();
    // At time 0 the wobbles are 0: plain is a translation, changed turns x
    // onto y at half the length.
    EXPECT_NEAR(a[0], 1.0f, 1e-6);
    EXPECT_NEAR(b[0], 0.0f, 1e-6);
    EXPECT_NEAR(b[1], 0.5f, 1e-6);
    EXPECT_NEAR(b[4], -0.5f, 1e-6);
    EXPECT_NEAR(b[10], 0.5f, 1e-6);
    for (int i = 12; i < 15; ++i) EXPECT_EQ(a[i], b[i]) << i;
}

// Steady: the shape at a time is the same whatever frames led to it, and a
// blob's first steady morph is the one it starts with.
TEST_F(BlobLayerTest, SteadyShapesDependOnTheTimeAlone) {
    BlobLayer blob;
    const ShapeParams first = blob.mesh.from, second = blob.mesh.to;
    ShapeParams from, to;
    EXPECT_FLOAT_EQ(blob.mesh.steadyShape(100, from, to), 0.25f);
    EXPECT_EQ(from, first);
    EXPECT_EQ(to, second);
    EXPECT_FLOAT_EQ(blob.mesh.steadyShape(-5, from, to), 0.0f);
    EXPECT_EQ(from, first);

    // The default schedule's third shape is the steady one's too, at 400..800.
    blob.mesh.schedule(401);
    const ShapeParams third = blob.mesh.to;
    EXPECT_FLOAT_EQ(blob.mesh.steadyShape(600, from, to), 0.5f);
    EXPECT_EQ(from, second);
    EXPECT_EQ(to, third);

    // Drawn at 30 and at 60 frames a second, two steady blobs show the same
    // mesh at every shared time; two default ones do not.
    auto positionsAt = [](BlobLayer& layer, int32_t time) {
        layer.render(time);
        return std::vector<float>(layer.mesh.buffers.positions, layer.mesh.buffers.positions + 3 * 4096);
    };
    for (bool steady : {true, false}) {
        SCOPED_TRACE(steady ? "steady" : "default");
        ShapeRandom::reset();
        BlobLayer at30, at60;
        at30.setSteady(steady);
        at60.setSteady(steady);
        // The same first shapes and the same sequence for both.
        at60.mesh.from = at30.mesh.from;
        at60.mesh.to = at30.mesh.to;
        at60.mesh.seed = at30.mesh.seed;
        int32_t differing = 0;
        for (int32_t frame = 0; frame < 120; ++frame) {
            const int32_t time = frame * 1000 / 60;
            const std::vector<float> sixty = positionsAt(at60, time);
            if (frame % 2 == 0 && positionsAt(at30, time) != sixty) ++differing;
        }
        if (steady) EXPECT_EQ(differing, 0);
        else EXPECT_GT(differing, 0);
    }
}

TEST_F(BlobLayerTest, MorphPeriodSetsTheScheduleAndHasAFloor) {
    BlobLayer blob;
    blob.setMorphPeriod(1000);
    EXPECT_FLOAT_EQ(blob.mesh.schedule(500), 0.5f);
    blob.setMorphPeriod(0);
    EXPECT_EQ(blob.mesh.period, 1);
}
