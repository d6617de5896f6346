// The show's real sprite and blob layers drawn twice in the same context:
// the layers' code as velta builds it, through Mesa, and the same code
// compiled with its GL calls routed to the library (tests/webgl/LayerScene.h).
// The pictures must agree within 2 levels per channel at every pixel, and
// each layer must leave the renderer's state as it found it on both.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "image/BuiltinImages.h"
#include "image/Gradient.h"
#include "tests/support/GlTest.h"
#include "tests/support/TestPaths.h"
#include "tests/webgl/LayerScene.h"
#include "tools/pngio/PngFile.h"

namespace {

// The scenes are drawn and read back at this size; save and the pixel loops assume readPixels
// returns kWidth * kHeight values, one per pixel.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The same figure serves twice: as the largest difference allowed between the two pictures, and as
// the distance from the clear colour beyond which a pixel counts as drawn.
constexpr int kTolerance = 2;

// The name becomes part of the test name and of the saved file names, so it must be unique and
// hold only letters, digits or underscores. The picture stays packed until the test decodes it.
struct Case {
    const char* name;
    const PackedImage* picture;
    LayerShot shot;
};

// Named by the case, so that test names stay the same from run to run.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

LayerShot titleCard(int32_t time, float scale, float rotation, float alpha, bool blend) {
    LayerShot shot;
    shot.spriteTime = time;
    shot.scale = scale;
    shot.rotation = rotation;
    shot.alphaOffset = alpha;
    shot.blend = blend;
    shot.wrap = 2;
    const float rect[4] = {-256, -176, 640, 480};
    // A C array cannot be assigned as a whole, so the four values are copied one by one; the count
    // here must match the array's length.
    std::copy(rect, rect + 4, shot.textureRect);
    return shot;
}

// Sets up a sprite and a blob in one shot, each with its own time, so the two layers can be
// checked over each other.
LayerShot overlay(int32_t time, int32_t blobTime, float blobX, float blobY) {
    LayerShot shot;
    shot.spriteTime = time;
    shot.alphaAmplitude = 0.5f;
    shot.alphaOffset = 0.5f;
    shot.alphaFrequency = 0.25f;
    shot.blend = true;
    shot.wrap = 2;
    shot.filter = 0;
    const float rect[4] = {0, 0, 640, 480};
    std::copy(rect, rect + 4, shot.textureRect);
    shot.blobTime = blobTime;
    shot.blobX = blobX;
    shot.blobY = blobY;
    return shot;
}

// The alpha goes in as the offset alone. Passing 0 gives the shot in which no pixel may differ
// from the background.
LayerShot sunset(float scale, float alpha) {
    LayerShot shot;
    shot.scale = scale;
    shot.alphaOffset = alpha;
    shot.blend = true;
    shot.wrap = 2;
    shot.filter = 0;
    const float rect[4] = {0, 0, 128, 128};
    std::copy(rect, rect + 4, shot.textureRect);
    return shot;
}

// With the sprite switched off the picture plays no part in the shot, but the test still decodes
// it, so a case built from this must name a valid picture.
LayerShot blobOnly(int32_t time, float x, float y) {
    LayerShot shot;
    shot.sprite = false;
    shot.blobTime = time;
    shot.blobX = x;
    shot.blobY = y;
    return shot;
}

// Leaves blending, wrap and filter at LayerShot's defaults, where most of the other sprite shots
// set them.
LayerShot repeatedRect() {
    LayerShot shot;
    shot.scale = 0.8f;
    shot.rotation = 12.0f;
    const float rect[4] = {-70, -30, 300, 260};
    std::copy(rect, rect + 4, shot.textureRect);
    return shot;
}

// A sprite in a named blend mode over a coloured background, tinted, half
// transparent, with the title card's alpha edges; flat: no texture.
LayerShot moded(BlendMode mode, bool flat) {
    LayerShot shot = titleCard(900, 1.6f, 8.0f, 0.65f, false);
    // The plain blend flag stays false in these shots; the mode under test travels in this pair,
    // so both fields must be set together.
    shot.hasMode = true;
    shot.mode = mode;
    shot.flat = flat;
    shot.red = 0.9f;
    shot.green = 0.55f;
    shot.blue = 0.3f;
    // A coloured background lets modes that combine with what is already there show their effect:
    // multiplying over black would give black for whatever the sprite holds.
    const float background[3] = {0.3f, 0.45f, 0.6f};
    std::copy(background, background + 3, shot.background);
    return shot;
}

LayerShot tinted() {
    LayerShot shot = sunset(1.4f, 1.0f);
    // Undoes the blending that sunset turns on, so the unequal tint channels reach the picture
    // unmixed, and a swap of two of them would show.
    shot.blend = false;
    shot.red = 0.4f;
    shot.green = 1.0f;
    shot.blue = 0.7f;
    return shot;
}

LayerShot pictureAspect() {
    LayerShot shot = repeatedRect();
    // Keeps the 0.8 scale of repeatedRect but drops its 12 degree turn and, below, its texture
    // rectangle.
    shot.rotation = 0.0f;
    shot.pictureAspect = true;
    const float rect[4] = {0, 0, 128, 256};
    std::copy(rect, rect + 4, shot.textureRect);
    const float background[3] = {0.1f, 0.1f, 0.1f};
    std::copy(background, background + 3, shot.background);
    return shot;
}

// Two cases share this shot and differ in the steady flag alone, so a failure in just one of them
// points at that flag.
LayerShot blobDressed(bool steady) {
    LayerShot shot = blobOnly(5300, 0.3f, 0.2f);
    shot.blobScale = 0.6f;
    shot.blobRotation = 35.0f;
    shot.blobRed = 1.0f;
    shot.blobGreen = 0.5f;
    shot.blobBlue = 0.2f;
    shot.blobSteady = steady;
    const float background[3] = {0.0f, 0.2f, 0.1f};
    std::copy(background, background + 3, shot.background);
    return shot;
}

// Only the addresses of the packed images are taken here, so the table does not depend on their
// contents at start-up. The test compares one name, InvisibleSpriteIsSkipped, as text; renaming
// that row means changing the test too.
const Case kCases[] = {
    {"BlendOff", &packedImage3, moded(BlendMode::Off, false)},
    {"BlendAlpha", &packedImage3, moded(BlendMode::Alpha, false)},
    {"BlendAdd", &packedImage3, moded(BlendMode::Add, false)},
    {"BlendMultiply", &packedImage3, moded(BlendMode::Multiply, false)},
    {"BlendScreen", &packedImage3, moded(BlendMode::Screen, false)},
    {"FlatSpriteMultiply", &packedImage3, moded(BlendMode::Multiply, true)},
    {"FlatSpriteScreen", &packedImage3, moded(BlendMode::Screen, true)},
    {"FlatSpriteAdd", &packedImage3, moded(BlendMode::Add, true)},
    {"TintedSprite", &packedImage0, tinted()},
    {"PictureAspect", &packedImage2, pictureAspect()},
    {"BlobTintedScaledTurned", &packedImage0, blobDressed(false)},
    {"BlobSteady", &packedImage0, blobDressed(true)},
    {"TitleCardAt3s", &packedImage3, titleCard(3000, 4.0f, -10.0f, 1.0f, false)},
    {"TitleCardTurningAndFading", &packedImage3, titleCard(500, 2.3f, 19.0f, 0.7f, true)},
    {"OverlayPulsingOverTheBlob", &packedImage1, overlay(1800, 6800, 0.4f, -1.0f)},
    {"SunsetScaledAndBlended", &packedImage0, sunset(2.0f, 0.8f)},
    {"InvisibleSpriteIsSkipped", &packedImage0, sunset(1.0f, 0.0f)},
    {"RepeatedTextureRect", &packedImage2, repeatedRect()},
    {"BlobEntering", &packedImage0, blobOnly(1234, -0.7f, -1.2f)},
    {"BlobLater", &packedImage0, blobOnly(23750, 1.1f, -1.0f)},
};

class LayersThroughTheLibrary : public GlTest, public ::testing::WithParamInterface<Case> {};

void save(const std::string& path, const std::vector<uint32_t>& bgra) {
    std::vector<uint8_t> rgba(bgra.size() * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // GL rows run from the bottom up and PNG rows from the top down, so output row 0 comes
            // from row 479.
            const uint32_t p = bgra[static_cast<size_t>(kHeight - 1 - y) * kWidth + x];
            uint8_t* out = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Each value holds blue in its lowest byte: 0xFF204060 is written as 0x20, 0x40, 0x60.
            // The casts drop the higher bits.
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            // The frame's own alpha is replaced, so the saved picture is opaque whatever the
            // layers left there.
            out[3] = 255;
        }
    writePng(path, kWidth, kHeight, 4, rgba.data(), nullptr);
}

TEST_P(LayersThroughTheLibrary, SamePicture) {
    const Case& c = GetParam();
    PixelImage picture, gradient;
    ASSERT_TRUE(decodePackedImage(*c.picture, picture));
    gradient.allocate(32, 32);
    fillGradient(gradient);

    EXPECT_EQ(drawLayerScene(c.shot, picture, gradient), "") << "through Mesa";
    // Must be read before the library draws, since that drawing goes into the same context.
    const std::vector<uint32_t> expected = readPixels(0, 0, kWidth, kHeight);
    // Reading the error also clears it, so the check after the second drawing speaks for the
    // library's run alone.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Each layer leaves the library's state as it found it, as it leaves Mesa's.
    EXPECT_EQ(libraryDrawLayerScene(c.shot, picture, gradient), "") << "through the library";
    const std::vector<uint32_t> actual = readPixels(0, 0, kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int background[3];
    // Index 0 is blue, to match the shifts below: a background of 0.3, 0.45, 0.6 gives 153 first,
    // then 115 for green.
    for (int i = 0; i < 3; ++i) background[i] = static_cast<int>(c.shot.background[2 - i] * 255.0f + 0.5f);

    int worst = 0, beyond = 0, drawn = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        int diff = 0;
        // Alpha, at shift 24, is not compared.
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((actual[i] >> shift) & 0xFF);
            const int e = static_cast<int>((expected[i] >> shift) & 0xFF);
            diff = std::max(diff, std::abs(a - e));
        }
        worst = std::max(worst, diff);
        if (diff > kTolerance) ++beyond;
        // Measured on Mesa's picture: this checks that the case itself draws something, 6144
        // pixels being the mark to pass.
        int fromBackground = 0;
        for (int channel = 0; channel < 3; ++channel)
            fromBackground = std::max(
                fromBackground, std::abs(static_cast<int>((expected[i] >> (8 * channel)) & 0xFF) - background[channel]));
        if (fromBackground > kTolerance) ++drawn;
    }
    // The variable only has to exist; its value is not looked at.
    if (beyond || std::getenv("VELTA_WEBGL_KEEP_PICTURES")) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(binaryDir()) / "test-output";
        fs::create_directories(folder);
        save((folder / (std::string("webgl-layers-") + c.name + ".mesa.png")).string(), expected);
        save((folder / (std::string("webgl-layers-") + c.name + ".library.png")).string(), actual);
    }
    EXPECT_EQ(beyond, 0) << "pixels more than " << kTolerance << " levels apart (worst " << worst
                         << "); both pictures are in test-output/webgl-layers-" << c.name << ".*.png";
    // Only the invisible sprite leaves the clear alone.
    if (std::string(c.name) == "InvisibleSpriteIsSkipped") EXPECT_EQ(drawn, 0);
    else EXPECT_GT(drawn, kWidth * kHeight / 50) << "the case draws almost nothing";
}

// The full names read like Shots/LayersThroughTheLibrary.SamePicture/BlendOff, so one case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Shots, LayersThroughTheLibrary, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
