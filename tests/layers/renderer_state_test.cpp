// Every layer kind, with every option, leaves the renderer as it found it
// (layers/RendererState.h), and the blend modes do what they are named for.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim/Track.h"
#include "compat/Sound.h"
#include "image/PixelImage.h"
#include "image/Texture.h"
#include "image/Upload.h"
#include "layers/BlobLayer.h"
#include "layers/LayerStack.h"
#include "layers/RendererState.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"
#include "tests/support/GlTest.h"

namespace {

// Uploads a solid colour picture as a GL texture and deletes its name on destruction, so it has to
// live while the GL context does. Layers are given the address of its texture member: declare it
// ahead of the layers that draw with it, so that they are destroyed first.
class TestTexture {
public:
    TestTexture(int width, int height, uint32_t pixel) {
        PixelImage image;
        image.allocate(width, height);
        for (int i = 0; i < width * height; ++i) image.pixels[i] = pixel;
        texture.internalFormat = 1;
        uploadImageTo(texture, image);
    }
    ~TestTexture() { texture.deleteName(); }
    Texture texture;
};

// The new track is handed over as kOwned, so callers keep no pointer to it and don't delete it.
void setConst(TrackRef& track, float value) { track.set(new ConstTrack(value), kOwned); }

// Each channel within tolerance, as 0xRRGGBB.
bool near(uint32_t actual, uint32_t expected, int tolerance) {
    // Shifts 0, 8 and 16 compare blue, green and red; the top byte, alpha, is ignored. With
    // tolerance 3, 0xBF against 0xC0 passes.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

}  // namespace

class RendererStateTest : public GlTest {
protected:
    void SetUp() override {
        // The base goes first: the scene state is applied on top of what it prepares.
        GlTest::SetUp();
        useSceneState();
    }
    void TearDown() override { soundShutdown(); }
};

// Each layer is rendered between two snapshots of the renderer's state, taken after that state was
// set to unusual values. A layer that resets an item to a default instead of restoring it should
// therefore differ just as one that leaves its own value behind.
TEST_F(RendererStateTest, EveryLayerKindAndOptionLeavesTheStateItFound) {
    TestTexture picture(4, 2, 0x80FF8000u);  // half-transparent orange, 2:1
    TestTexture bound(1, 1, 0xFF00FF00u);    // what an earlier layer left bound
    struct Case {
        std::string name;
        // A factory rather than a finished layer, so that a layer exists just during its own turn
        // of the loop below.
        std::function<Layer*()> make;
    };
    // Returns a factory. The picture is captured by reference because it outlives the cases;
    // options and textured are copied, since these parameters are gone by the time the factory
    // runs.
    auto sprite = [&](std::function<void(SpriteLayer&)> options, bool textured = true) {
        return [&picture, options, textured]() -> Layer* {
            auto* layer = new SpriteLayer;
            if (textured) layer->setTexture(&picture.texture);
            options(*layer);
            return layer;
        };
    };
    std::vector<Case> cases = {
        {"sprite as the built-in show draws it", sprite([](SpriteLayer& s) {
             s.setTextureRect(-256, -176, 640, 480, 128, 128);
             s.setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         })},
        {"sprite whose quad is skipped at opacity 0", sprite([](SpriteLayer& s) {
             s.setBlendMode(BlendMode::Alpha);
             setConst(s.alpha, 0.0f);
         })},
        {"sprite coloured, scaled per axis, turned", sprite([](SpriteLayer& s) {
             setConst(s.red, 0.2f);
             setConst(s.green, 0.4f);
             setConst(s.xscale, 0.5f);
             setConst(s.yscale, 1.5f);
             setConst(s.rotation, 30.0f);
         })},
        {"sprite with the picture's aspect", sprite([](SpriteLayer& s) { s.pictureAspect = true; })},
        {"flat sprite", sprite([](SpriteLayer& s) { setConst(s.blue, 0.0f); }, false)},
        {"flat sprite with the picture's aspect", sprite([](SpriteLayer& s) { s.pictureAspect = true; }, false)},
        {"blob as the built-in show draws it", [&]() -> Layer* {
             auto* blob = new BlobLayer;
             blob->texture = &picture.texture;
             return blob;
         }},
        {"blob coloured, scaled, turned, steady, slow", [&]() -> Layer* {
             auto* blob = new BlobLayer;
             blob->texture = &picture.texture;
             setConst(blob->red, 0.5f);
             setConst(blob->scale, 0.5f);
             setConst(blob->rotation, 45.0f);
             blob->setSteady(true);
             blob->setMorphPeriod(1000);
             return blob;
         }},
        {"flat blob", []() -> Layer* { return new BlobLayer; }},
        {"volume layer", []() -> Layer* { return new VolumeLayer; }},
        {"stack of a sprite and a blob", [&]() -> Layer* {
             // The stack puts two kinds back to back: a flat blob follows a textured sprite that
             // blends, so the second child meets whatever the first one leaves.
             auto* stack = new LayerStack(2);
             auto* s = new SpriteLayer;
             s->setTexture(&picture.texture);
             s->setBlendMode(BlendMode::Screen);
             stack->setSlot(0, s, kOwned);
             stack->setSlot(1, new BlobLayer, kOwned);
             return stack;
         }},
    };
    for (int i = 0; i < blendModeCount(); ++i) {
        // A copy of the mode goes into the lambda, which runs long after this loop has ended.
        const BlendMode mode = blendModeRows()[i].mode;
        for (bool textured : {true, false})
            cases.push_back({std::string("sprite, blend ") + blendModeRows()[i].name + (textured ? "" : ", flat"),
                             sprite([mode](SpriteLayer& s) {
                                 s.setBlendMode(mode);
                                 setConst(s.alpha, 0.5f);
                             }, textured)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Layer> layer(c.make());
        // What the layers before it may have left in the items a layer
        // cannot count on.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound.texture.name));
        // None of these values is a usual default: the bound texture is not the layers' own
        // picture, the colour is not white and the matrix is not identity.
        glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
        glTexCoord2f(3.0f, 4.0f);
        glBlendFunc(GL_ONE, GL_ONE);
        glLoadIdentity();
        glTranslatef(0.5f, 0.25f, -2.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Read after construction and the clear, so that the difference covers just the three
        // renders.
        const RendererState before = readRendererState();
        // One pair of snapshots spans three frames, so a leak that grows from frame to frame shows
        // too. For a blob with the default period of 400, the times fall into its first, second
        // and fourth morph.
        for (int32_t time : {0, 500, 1500}) layer->render(time);
        const RendererState after = readRendererState();
        EXPECT_TRUE(after == before) << "changed: " << rendererStateDifferences(before, after);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Over mid grey, an orange at opacity 0.5: what each mode makes of it, and a
// texel whose own alpha is 0 changes nothing in any mode that blends.
TEST_F(RendererStateTest, BlendModesWeighedByAlpha) {
    struct Case {
        BlendMode mode;
        uint32_t expected;  // 0xRRGGBB, for source (1, 0.5, 0) at alpha 0.5 over 0.5 grey
    };
    // With s the source, d the grey and a = 0.5, red and green work out as follows. Alpha, s*a +
    // d*(1-a): 0.75 and 0.5. Add, s*a + d: 1 and 0.75. Multiply, d*(1-a + s*a): 0.5 and 0.375.
    // Screen, 1 - (1 - s*a)*(1 - d): 0.75 and 0.625. Off writes s unweighted.
    const Case cases[] = {
        {BlendMode::Off, 0xFF8000},      {BlendMode::Alpha, 0xBF8040},  {BlendMode::Add, 0xFFC080},
        {BlendMode::Multiply, 0x806040}, {BlendMode::Screen, 0xBFA080},
    };
    TestTexture orange(1, 1, 0xFFFF8000u);
    TestTexture clear(1, 1, 0x00FF8000u);
    // 128/255 is exactly byte 0x80, so an untouched background reads back as 0x808080.
    glClearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(blendModeRow(c.mode).name);
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way == 0 ? "textured" : way == 1 ? "flat" : "transparent texel");
            SpriteLayer sprite;
            sprite.setBlendMode(c.mode);
            setConst(sprite.alpha, 0.5f);
            if (way == 0) sprite.setTexture(&orange.texture);
            if (way == 2) sprite.setTexture(&clear.texture);
            // Without a texture the colour tracks must supply the same orange; red stays at its
            // default.
            if (way == 1) {
                setConst(sprite.green, 0.5f);
                setConst(sprite.blue, 0.0f);
            }
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            sprite.render(0);
            const uint32_t colour = pixelAt(320, 240) & 0xFFFFFFu;
            // A transparent texel leaves the grey alone when blending; Off ignores alpha, so the
            // orange still lands in full.
            const uint32_t expected = way < 2 || c.mode == BlendMode::Off ? c.expected : 0x808080u;
            // The tolerance absorbs rounding: 0.75 of 255 is 191.25, which may end up as 0xBF or
            // 0xC0.
            EXPECT_TRUE(near(colour, expected, 3)) << std::hex << colour << " expected " << expected;
        }
    }
    // The clear colour belongs to the context, not to a sprite, so the grey is taken back for
    // whatever clears next.
    glClearColor(1, 1, 1, 1);
}

// aspect=picture keeps the shown rectangle's proportions inside the
// viewport; xscale and yscale stretch along the quad's own axes.
TEST_F(RendererStateTest, PictureAspectAndPerAxisScales) {
    TestTexture wide(4, 2, 0xFF0000FFu);
    TestTexture square(2, 2, 0xFF0000FFu);
    struct Case {
        const char* name;
        Texture* texture;
        bool picture;
        float xscale, yscale;
        int left, right, bottom, top;  // the blue columns and rows, inclusive
    };
    // All sizes are for the 640 x 480 viewport. 2:1 at full width is 320 rows high, leaving (480 -
    // 320) / 2 = 80 below: rows 80 to 399. 1:1 at full height is 480 columns wide, again with 80
    // on either side. Halving its height gives 240 rows, 120 to 359.
    const Case cases[] = {
        {"window aspect fills the viewport", &wide.texture, false, 1, 1, 0, 639, 0, 479},
        {"2:1 keeps the full width", &wide.texture, true, 1, 1, 0, 639, 80, 399},
        {"1:1 keeps the full height", &square.texture, true, 1, 1, 80, 559, 0, 479},
        {"xscale halves the width", &wide.texture, false, 0.5f, 1, 160, 479, 0, 479},
        {"yscale with the picture's aspect", &square.texture, true, 1, 0.5f, 80, 559, 120, 359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteLayer sprite;
        sprite.setTexture(c.texture);
        sprite.pictureAspect = c.picture;
        setConst(sprite.xscale, c.xscale);
        setConst(sprite.yscale, c.yscale);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sprite.render(0);
        const std::vector<uint32_t> pixels = readPixels(0, 0, 640, 480);
        // Row 0 is the bottom row, as in GL, which is why bottom is less than top in the table.
        auto blue = [&](int x, int y) { return (pixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFFu) == 0x0000FFu; };
        // Four probes at the middle of the edges, on the outermost pixels expected to be blue,
        // show that the quad is large enough.
        EXPECT_TRUE(blue(c.left, (c.bottom + c.top) / 2));
        EXPECT_TRUE(blue(c.right, (c.bottom + c.top) / 2));
        EXPECT_TRUE(blue((c.left + c.right) / 2, c.bottom));
        EXPECT_TRUE(blue((c.left + c.right) / 2, c.top));
        // The probes outside show that it is not too large; two pixels away leaves one pixel of
        // play for rasterisation. An edge on the window border has no outside, and the index would
        // hit another row or leave the vector: x = 641 would read column 1 of the next row.
        if (c.left > 0) {
            EXPECT_FALSE(blue(c.left - 2, (c.bottom + c.top) / 2));
        }
        if (c.right < 639) {
            EXPECT_FALSE(blue(c.right + 2, (c.bottom + c.top) / 2));
        }
        if (c.bottom > 0) {
            EXPECT_FALSE(blue((c.left + c.right) / 2, c.bottom - 2));
        }
        if (c.top < 479) {
            EXPECT_FALSE(blue((c.left + c.right) / 2, c.top + 2));
        }
    }
}
