#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "anim/Keys.h"
#include "image/PixelImage.h"
#include "image/Texture.h"
#include "image/Upload.h"
#include "layers/SpriteLayer.h"
#include "tests/support/GlTest.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t rgb(uint32_t bgra) { return bgra & 0xFFFFFFu; }

// Each channel within tolerance.
bool near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

// A texture made through the real upload path, deleted with the test.
class TestTexture {
public:
    // Pixels row 0 first, as 0xAARRGGBB; nearest filtering, repeating.
    TestTexture(int width, int height, std::initializer_list<uint32_t> pixels) {
        PixelImage image;
        image.allocate(width, height);
        int i = 0;
        for (uint32_t pixel : pixels) image.pixels[i++] = pixel;
        texture.filter = 0;
        uploadImageTo(texture, image);
    }
    ~TestTexture() { texture.deleteName(); }
    Texture texture;
};

// Top-left red, top-right green, bottom-left blue, bottom-right white.
TestTexture* quadrantTexture() {
    return new TestTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
}

void setConst(TrackRef& track, float value) { track.set(new ConstTrack(value), kOwned); }

void setViewport(SpriteLayer& sprite, float x, float y, float width, float height) {
    setConst(sprite.viewX, x);
    setConst(sprite.viewY, y);
    setConst(sprite.viewWidth, width);
    setConst(sprite.viewHeight, height);
}

}  // namespace

// The scene's renderer state: a frustum from -1 to 1 at distance 1, so a quad
// at depth -1 and scale 1 fills the viewport.
class SpriteDraw : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        useSceneState();
    }
    // From the top of the picture, as the texture rows run.
    static uint32_t colourFromTop(int x, int yFromTop) { return rgb(pixelAt(x, 479 - yFromTop)); }
};

TEST_F(SpriteDraw, AtScaleOneTheQuadCoversExactlyItsViewport) {
    TestTexture red(1, 1, {0xFFFF0000u});
    SpriteLayer sprite;
    sprite.setTexture(&red.texture);
    setViewport(sprite, 100, 60, 200, 120);
    sprite.render(0);

    const std::vector<uint32_t> pixels = readPixels(0, 0, 640, 480);
    int inside = 0, wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool covered = x >= 100 && x < 300 && y >= 60 && y < 180;
            const uint32_t colour = rgb(pixels[static_cast<size_t>(y) * 640 + x]);
            if (covered) ++inside;
            if (colour != (covered ? kRed : kWhite)) {
                if (wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << hex(colour);
            }
        }
    }
    EXPECT_EQ(inside, 200 * 120);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SpriteDraw, TextureRectanglesMapOntoTheQuad) {
    struct Probe {
        int x, yFromTop;
        uint32_t colour;
    };
    struct Case {
        const char* name;
        float rect[6];
        float left, top, right, bottom;
        std::vector<Probe> probes;
    };
    // The 2x2 texture repeats; its 0..1 range is 128 x 128 pixels of the
    // 640 x 480 viewport in the first two cases.
    const Case cases[] = {
        {"texture in the middle", {-256, -176, 640, 480, 128, 128}, -2.0f, -1.375f, 3.0f, 2.375f,
         {{256 + 32, 176 + 32, kRed}, {256 + 96, 176 + 32, kGreen}, {256 + 32, 176 + 96, kBlue},
          {256 + 96, 176 + 96, kWhite}, {256 - 32, 176 + 32, kGreen}, {256 + 32, 176 - 32, kBlue}}},
        {"texture in the top-left corner", {0, 0, 640, 480, 128, 128}, 0.0f, 0.0f, 5.0f, 3.75f,
         {{32, 32, kRed}, {96, 32, kGreen}, {32, 96, kBlue}, {96, 96, kWhite}, {128 + 32, 32, kRed},
          {4 * 128 + 96, 3 * 128 + 32, kGreen}}},
        {"whole texture once", {0, 0, 128, 128, 128, 128}, 0.0f, 0.0f, 1.0f, 1.0f,
         {{160, 120, kRed}, {480, 120, kGreen}, {160, 360, kBlue}, {480, 360, kWhite}, {5, 5, kRed},
          {634, 474, kWhite}}},
    };
    TestTexture* texture = quadrantTexture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLayer sprite;
        sprite.setTexture(&texture->texture);
        sprite.setTextureRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.rect[4], c.rect[5]);
        EXPECT_EQ(sprite.textureLeft, c.left);
        EXPECT_EQ(sprite.textureTop, c.top);
        EXPECT_EQ(sprite.textureRight, c.right);
        EXPECT_EQ(sprite.textureBottom, c.bottom);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sprite.render(0);
        for (const Probe& p : c.probes)
            EXPECT_EQ(hex(colourFromTop(p.x, p.yFromTop)), hex(p.colour)) << "at " << p.x << ", " << p.yFromTop;
    }
    delete texture;
}

TEST_F(SpriteDraw, BlendOffDrawsOpaqueBlendOnMixesByAlpha) {
    struct Case {
        const char* name;
        uint32_t texel;
        float alpha;
        bool blend;
        uint32_t expected;
    };
    const Case cases[] = {
        {"half-transparent texel, blend off", 0x80FF0000u, 1.0f, false, kRed},
        {"half-transparent texel, blend on", 0x80FF0000u, 1.0f, true, 0xFF7F7F},
        {"opaque texel, alpha track 0.25, blend off", 0xFF0000FFu, 0.25f, false, kBlue},
        {"opaque texel, alpha track 0.25, blend on", 0xFF0000FFu, 0.25f, true, 0xBFBFFF},
        {"opaque texel, alpha track 0, blend on", 0xFF0000FFu, 0.0f, true, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTexture texture(1, 1, {c.texel});
        SpriteLayer sprite;
        sprite.setTexture(&texture.texture);
        setConst(sprite.alpha, c.alpha);
        sprite.setBlend(c.blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // A blend function the sprite must leave alone when blend is off.
        glBlendFunc(GL_ONE, GL_ZERO);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sprite.render(0);
        const uint32_t colour = rgb(pixelAt(320, 240));
        EXPECT_TRUE(near(colour, c.expected, 2)) << hex(colour) << " expected " << hex(c.expected);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, c.blend ? GL_SRC_ALPHA : GL_ONE);
        EXPECT_EQ(destination, c.blend ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
    }
}

TEST_F(SpriteDraw, RotationAndScaleTurnTheQuad) {
    struct Case {
        const char* name;
        float rotation, scale;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"unturned", 0.0f, 1.0f, kRed, kGreen, kBlue, kWhite},
        {"90 degrees counter-clockwise", 90.0f, 1.0f, kGreen, kWhite, kRed, kBlue},
        {"-90 degrees", -90.0f, 1.0f, kBlue, kRed, kWhite, kGreen},
        {"negative scale turns by 180 degrees", 0.0f, -1.0f, kWhite, kBlue, kGreen, kRed},
    };
    TestTexture* texture = quadrantTexture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLayer sprite;
        sprite.setTexture(&texture->texture);
        setViewport(sprite, 80, 0, 480, 480);  // square, so a quarter turn maps the quad onto itself
        setConst(sprite.rotation, c.rotation);
        setConst(sprite.scale, c.scale);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sprite.render(0);
        EXPECT_EQ(hex(colourFromTop(80 + 120, 120)), hex(c.topLeft));
        EXPECT_EQ(hex(colourFromTop(80 + 360, 120)), hex(c.topRight));
        EXPECT_EQ(hex(colourFromTop(80 + 120, 360)), hex(c.bottomLeft));
        EXPECT_EQ(hex(colourFromTop(80 + 360, 360)), hex(c.bottomRight));
        // The whole square is still covered and nothing outside it.
        EXPECT_EQ(hex(colourFromTop(81, 1)), hex(c.topLeft));
        EXPECT_EQ(hex(colourFromTop(79, 240)), hex(kWhite));
        EXPECT_EQ(hex(colourFromTop(560, 240)), hex(kWhite));
    }
    delete texture;
}

TEST_F(SpriteDraw, OffsetsMoveByHalfViewportsAtTheDrawTime) {
    TestTexture red(1, 1, {0xFFFF0000u});
    SpriteLayer sprite;
    sprite.setTexture(&red.texture);
    // At time 1000: scale 0.5, x 0.5, y -0.5, so the quad is the bottom-right quarter.
    sprite.scale.set(makeKeys(2, 0, 1.0, 1000, 0.5), kOwned);
    sprite.x.set(makeKeys(2, 0, 0.0, 1000, 0.5), kOwned);
    sprite.y.set(makeKeys(2, 0, 0.0, 1000, -0.5), kOwned);
    sprite.render(1000);
    const std::vector<uint32_t> pixels = readPixels(0, 0, 640, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool covered = x >= 320 && y < 240;
            if (rgb(pixels[static_cast<size_t>(y) * 640 + x]) != (covered ? kRed : kWhite)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SpriteDraw, WithoutTextureDrawsWithTheBoundOne) {
    TestTexture blue(1, 1, {0xFF0000FFu});
    TestTexture red(1, 1, {0xFFFF0000u});
    SpriteLayer sprite;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blue.texture.name));
    sprite.render(0);
    EXPECT_EQ(hex(rgb(pixelAt(320, 240))), hex(kBlue));

    sprite.setTexture(&red.texture);
    sprite.render(0);
    EXPECT_EQ(hex(rgb(pixelAt(320, 240))), hex(kRed));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, red.texture.name);
}

TEST_F(SpriteDraw, LeavesBlendOffDepthMaskOnAndWritesNoDepth) {
    TestTexture red(1, 1, {0xFFFF0000u});
    for (bool blend : {false, true}) {
        SCOPED_TRACE(blend ? "blend on" : "blend off");
        SpriteLayer sprite;
        sprite.setTexture(&red.texture);
        sprite.setBlend(blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // State the sprite must replace or restore.
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sprite.render(0);

        EXPECT_EQ(hex(rgb(pixelAt(320, 240))), hex(kRed));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE);
        GLint envMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
        EXPECT_EQ(envMode, GL_MODULATE);
        GLint matrixMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        // Depth writes were off while the quad was drawn: the cleared depth remains.
        float depth = 0.0f;
        glReadPixels(320, 240, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_EQ(depth, 1.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
