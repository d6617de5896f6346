// Occlusion queries (GL 1.5) count what a draw rasterizes.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// Drops the top byte, so comparisons do not depend on the alpha in the framebuffer.
uint32_t rgb(uint32_t bgra) { return bgra & 0xFFFFFFu; }

// Each channel within tolerance.
bool near(uint32_t actual, uint32_t expected, int tolerance) {
    // Shifts 0, 8 and 16 cover the three colour channels; the top byte is left out.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

// Makes failure messages readable: 0xFF becomes 0000FF. The buffer has room for all eight digits
// of a value whose top byte is set.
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
        // The loop runs over the list, not the image, so the list must hold no more than width *
        // height pixels, and exactly that many to fill the image.
        int i = 0;
        for (uint32_t pixel : pixels) image.pixels[i++] = pixel;
        // Chosen before the upload. With nearest filtering a probe reads the exact colour of one
        // texel instead of a mixture.
        texture.filter = 0;
        uploadImageTo(texture, image);
    }
    // Needs the GL context, which is still there because a test's locals are destroyed before its
    // fixture is torn down.
    ~TestTexture() { texture.deleteName(); }
    Texture texture;
};

// Top-left red, top-right green, bottom-left blue, bottom-right white.
TestTexture* quadrantTexture() {
    // The caller owns the result and must delete it, after the last sprite that points at its
    // texture has been drawn.
    return new TestTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
}

// The track reference takes ownership, so the new track needs no delete here.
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

    // Row 0 of the result is the bottom row, so the y below is in the same direction as the
    // viewport's.
    const std::vector<uint32_t> pixels = readPixels(0, 0, 640, 480);
    int inside = 0, wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The bounds are half open: a viewport that starts at 100 and is 200 wide covers
            // columns 100 to 299.
            const bool covered = x >= 100 && x < 300 && y >= 60 && y < 180;
            const uint32_t colour = rgb(pixels[static_cast<size_t>(y) * 640 + x]);
            if (covered) ++inside;
            if (colour != (covered ? kRed : kWhite)) {
                if (wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << hex(colour);
            }
        }
    }
    // Guards the test itself: it confirms that the expected area has 24000 pixels and lies fully
    // within the window.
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
        // Left and top of the view, its width and height, then the size of one texture copy, all
        // in pixels. The first case gives left = -256 / 128 = -2 and right = (-256 + 640) / 128 =
        // 3.
        float rect[6];
        float left, top, right, bottom;
        // In the first case x = 256 - 32 has the coordinate -32 / 128 = -0.25, which repeats to
        // 0.75, the right half of the texture. That is why the probe left of the middle copy
        // expects green, not red.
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
        // Exact comparison is fine here, because dividing these whole numbers by 128 leaves no
        // rounding error in a float.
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
        // The blend function is the one before, whatever the sprite used.
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_ONE);
        EXPECT_EQ(destination, GL_ZERO);
    }
}

TEST_F(SpriteDraw, RotationAndScaleTurnTheQuad) {
    struct Case {
        const char* name;
        float rotation, scale;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // A counter-clockwise quarter turn brings the top-right corner to the top left, so green
    // appears there. A negative scale flips both axes, which equals a half turn; the winding is
    // kept, so the quad is not culled as a back face.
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
        // The viewport starts at x = 80 and is 480 wide, so offsets of 120 and 360 hit the centres
        // of the four quarters.
        EXPECT_EQ(hex(colourFromTop(80 + 120, 120)), hex(c.topLeft));
        EXPECT_EQ(hex(colourFromTop(80 + 360, 120)), hex(c.topRight));
        EXPECT_EQ(hex(colourFromTop(80 + 120, 360)), hex(c.bottomLeft));
        EXPECT_EQ(hex(colourFromTop(80 + 360, 360)), hex(c.bottomRight));
        // The whole square is still covered and nothing outside it.
        EXPECT_EQ(hex(colourFromTop(81, 1)), hex(c.topLeft));
        // Columns 79 and 560 are the first ones outside the viewport on either side.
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
    // The keys are pairs of time and value. At time 0 they describe a centred, full-size quad, so
    // a sprite that read its tracks at the wrong time would fill the window.
    sprite.x.set(makeKeys(2, 0, 0.0, 1000, 0.5), kOwned);
    sprite.y.set(makeKeys(2, 0, 0.0, 1000, -0.5), kOwned);
    sprite.render(1000);
    const std::vector<uint32_t> pixels = readPixels(0, 0, 640, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // With half-size 0.5, an x offset of 0.5 gives 0 to 1, which is columns 320 to 639,
            // and a y offset of -0.5 gives -1 to 0, the lower 240 rows.
            const bool covered = x >= 320 && y < 240;
            if (rgb(pixels[static_cast<size_t>(y) * 640 + x]) != (covered ? kRed : kWhite)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// Without a texture the quad is flat in its colour and alpha, never
// textured with what another layer left bound.
TEST_F(SpriteDraw, WithoutTextureDrawsAFlatQuadInItsColour) {
    TestTexture blue(1, 1, {0xFF0000FFu});
    TestTexture red(1, 1, {0xFFFF0000u});
    SpriteLayer sprite;
    setConst(sprite.red, 0.0f);
    setConst(sprite.blue, 0.0f);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blue.texture.name));
    sprite.render(0);
    EXPECT_EQ(hex(rgb(pixelAt(320, 240))), hex(kGreen));
    sprite.setBlendMode(BlendMode::Alpha);
    setConst(sprite.alpha, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    sprite.render(0);
    EXPECT_TRUE(near(rgb(pixelAt(320, 240)), 0x7FFF7F, 2)) << hex(rgb(pixelAt(320, 240)));

    // With a texture, the colour multiplies it.
    sprite.setTexture(&red.texture);
    sprite.setBlendMode(BlendMode::Off);
    setConst(sprite.red, 0.5f);
    sprite.render(0);
    EXPECT_TRUE(near(rgb(pixelAt(320, 240)), 0x7F0000, 2)) << hex(rgb(pixelAt(320, 240)));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, blue.texture.name);
}

// Whatever state it meets, the sprite draws as in the scene's, and writes no depth.
TEST_F(SpriteDraw, DrawsTheSameOverForeignStateAndWritesNoDepth) {
    TestTexture red(1, 1, {0xFFFF0000u});
    for (bool blend : {false, true}) {
        SCOPED_TRACE(blend ? "blend on" : "blend off");
        SpriteLayer sprite;
        sprite.setTexture(&red.texture);
        sprite.setBlend(blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // State the sprite must replace while it draws.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ONE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.0f, 1.0f, 0.0f);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_PROJECTION);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sprite.render(0);
        EXPECT_EQ(hex(rgb(pixelAt(320, 240))), hex(kRed));
        // Depth writes were off while the quad was drawn: the cleared depth remains.
        float depth = 0.0f;
        glReadPixels(320, 240, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_EQ(depth, 1.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        useSceneState();
    }
}

namespace {

// Samples that passed the depth test while `draw` ran: 0 when nothing was
// rasterized, whatever blending then did with them.
GLuint samplesDrawn(const std::function<void()>& draw) {
    GLuint query = 0;
    glGenQueries(1, &query);
    // GL allows one active query per target, so the callback must not begin a query of this kind
    // itself.
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    // Asking for the result waits until GL has finished the counted drawing, so no polling is
    // needed.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}

}  // namespace

// A sprite that cannot change a pixel is not rasterized; one that can is.
// Each case is drawn over a patterned background twice: as the show draws
// it, and forced through the rasterizer by an enabled stencil test that
// keeps everything, which shows what GL itself makes of the quad.
TEST_F(SpriteDraw, QuadsThatCannotChangeAPixelAreNotRasterized) {
    struct Case {
        const char* name;
        bool blend;
        GLenum source, destination;
        float alpha;
        bool logicOp;    // a copying logical operation replaces blending
        bool skipped;
        bool changes;    // whether GL's own drawing changes the background
    };
    // At source alpha 0 the usual blend computes source * 0 + destination * 1, so nothing changes;
    // an alpha of -0.5 is clamped to 0 and acts the same. GL_ONE as the source factor still adds
    // the colour, and GL_ONE_MINUS_SRC_COLOR removes the destination's blue under a blue source.
    // Opacity 0 alone is therefore not enough to skip a quad: both blend factors count.
    const Case cases[] = {
        {"the show's blend at opacity 0", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.0f, false, true, false},
        {"the show's blend below opacity 0", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, -0.5f, false, true, false},
        {"added by its alpha at opacity 0", true, GL_SRC_ALPHA, GL_ONE, 0.0f, false, true, false},
        {"alpha-saturate over the destination", true, GL_SRC_ALPHA_SATURATE, GL_ONE, 0.0f, false, true, false},
        {"nothing of the source", true, GL_ZERO, GL_ONE, 0.0f, false, true, false},
        {"blend off at opacity 0", false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.0f, false, false, true},
        {"the source added whole", true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 0.0f, false, false, true},
        {"the destination scaled by the source colour", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, 0.0f, false,
         false, true},
        {"the show's blend at a just visible opacity", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.25f, false,
         false, true},
        {"a logical operation instead of blending", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.0f, true, false,
         true},
    };
    TestTexture* pattern = quadrantTexture();
    TestTexture blue(1, 1, {0xFF0000FFu});
    SpriteLayer background;
    background.setTexture(&pattern->texture);
    // Repeats the four colours in 128 pixel tiles, so a change shows whichever channel it affects.
    background.setTextureRect(0, 0, 640, 480, 128, 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLayer sprite;
        sprite.setTexture(&blue.texture);
        sprite.setBlend(c.blend, c.source, c.destination);
        setConst(sprite.alpha, c.alpha);
        setConst(sprite.rotation, 30.0f);  // a turned quad, so it shows against the edges too

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        background.render(0);
        const std::vector<uint32_t> before = readPixels(0, 0, 640, 480);
        // While a logical operation is enabled GL does not blend, and GL_COPY writes the source as
        // it is. The quad is then visible even at opacity 0.
        if (c.logicOp) {
            glEnable(GL_COLOR_LOGIC_OP);
            glLogicOp(GL_COPY);
        }
        const GLuint shown = samplesDrawn([&] { sprite.render(0); });
        const std::vector<uint32_t> showDrew = readPixels(0, 0, 640, 480);

        // Puts the same picture back for the second pass. This works over the first one because
        // sprites write no depth, and with GL_COPY enabled the opaque background comes out
        // unchanged.
        background.render(0);
        glEnable(GL_STENCIL_TEST);
        // Passes every sample and changes no stencil value, so the test has no effect on the
        // picture.
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        const GLuint forced = samplesDrawn([&] { sprite.render(0); });
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_COLOR_LOGIC_OP);
        const std::vector<uint32_t> glDrew = readPixels(0, 0, 640, 480);

        EXPECT_EQ(shown == 0, c.skipped) << shown << " samples";
        // Makes sure the second pass really went through the rasterizer. Without this a sprite
        // skipped in both passes would compare equal and prove nothing.
        EXPECT_GT(forced, 100000u);
        // Judged on GL's own drawing, not on the sprite's decision, so it checks that the case
        // itself is classified correctly.
        EXPECT_EQ(glDrew != before, c.changes);
        // Skipped or not, the show's picture is what GL draws.
        EXPECT_TRUE(showDrew == glDrew);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    delete pattern;
}

