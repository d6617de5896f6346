/*
 * Draws blobs at chosen times and checks what the tracks, the model-view matrix and the screen
 * hold afterwards. The fixture resets the shared random source before each test, because building
 * a blob takes sixteen draws from it and the expected shapes depend on the position in that
 * sequence. Recording tracks yield time / 1000, so the time a track was given shows up again in
 * the matrix. The pixel test swaps the random shapes for a plain sphere, whose outline can be
 * worked out by hand.
 */
#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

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
    // In the first case 1234 % 400 is 34, so y is read at 10200 + 34 = 10234 while x stays at
    // 1234. A loop length of 0 turns the mapping off, and the loop start is then ignored too.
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
        blob.draw(c.time);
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
    // The times sit near peaks of the sines: 3142 * 0.0005 is 1.571, about pi / 2, which gives a
    // tilt of almost -10 degrees, and 33521 does the same for the turn.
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
        blob.draw(c.time);
        const auto m = modelView();
        const double a = c.tiltDegrees * std::numbers::pi / 180.0, b = c.turnDegrees * std::numbers::pi / 180.0;
        // Rx(a) * Ry(b), column-major.
        const double expected[9] = {std::cos(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b),
                                    0.0,         std::cos(a),               std::sin(a),
                                    std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
        // Positions of the upper-left 3x3 part in a column-major 4x4 matrix; 3, 7 and 11 belong to
        // the bottom row and are skipped.
        const int at[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[at[i]], expected[i], 2e-4) << "element " << at[i];
    }
}

TEST_F(BlobLayerTest, DrawsWithItsTextureOrWhateverIsBound) {
    SolidTexture blue(0xFF0000FFu);
    SolidTexture red(0xFFFF0000u);
    BlobLayer blob;
    // With both ends of the morph equal, the factor cannot change the radius.
    blob.mesh.from = kRadiusTwo;
    blob.mesh.to = kRadiusTwo;

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blue.texture.name));
    blob.render(0);
    EXPECT_EQ(GlTest::pixelAt(320, 240) & 0xFFFFFFu, 0x0000FFu);
    // A sphere of radius 2 at distance 4 spans about 0.58 of the half-width.
    EXPECT_EQ(GlTest::pixelAt(320 + 150, 240) & 0xFFFFFFu, 0x0000FFu);
    // The outline lies at tan(asin(2 / 4)) = 0.577 of the 320 pixel half-width, about 185 pixels
    // from the centre, so 150 is inside the sphere and 220 is on the white background.
    EXPECT_EQ(GlTest::pixelAt(320 + 220, 240) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(GlTest::pixelAt(5, 5) & 0xFFFFFFu, 0xFFFFFFu);

    blob.texture = &red.texture;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    blob.render(0);
    EXPECT_EQ(GlTest::pixelAt(320, 240) & 0xFFFFFFu, 0xFF0000u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, red.texture.name);
    // Client arrays are switched off again after the draw.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
