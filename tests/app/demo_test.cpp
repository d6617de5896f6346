/*
 * Builds the demo's scene on a real GL context and checks it mainly by asking the driver what it
 * holds. One table of expected slots serves both the parameter checks and the byte total. Pixel
 * comparisons read whichever texture is bound, so a bind or an upload has to come before each
 * read. Further cases check that destroying the demo deletes its textures and that init fails,
 * with no pool made, when multitexture is not available.
 */
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "app/Demo.h"
#include "app/SceneBuilder.h"
#include "image/BuiltinImages.h"
#include "image/Upload.h"
#include "texgen/GeneratedImage.h"
#include "image/TexturePool.h"
#include "tests/image/TextureProbe.h"
#include "tests/support/GlTest.h"

namespace {

// One value stands for two driver parameters: size is both width and height, filter both
// magnification and minification, wrap both axes. A slot where the two differ would need another
// field.
struct SlotExpectation {
    int32_t slot;
    GLint size;
    GLint internalFormat;
    GLint filter;
    GLint wrap;
};

// The scene's eight textures as the driver reports them.
const SlotExpectation kSlots[] = {
    {0, 32, GL_RGBA8, GL_LINEAR, GL_REPEAT},
    {1, 128, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE},
    {2, 128, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE},
    {3, 256, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE},
    {4, 256, GL_RGBA8, GL_LINEAR, GL_CLAMP_TO_EDGE},
    {5, 256, GL_RGB8, GL_LINEAR, GL_CLAMP_TO_EDGE},
    {6, 256, GL_RGB8, GL_LINEAR, GL_CLAMP_TO_EDGE},
    {7, 256, GL_RGB8, GL_LINEAR, GL_CLAMP_TO_EDGE},
};

// Resolves no name at all, so an extension that is listed still has no functions behind it.
PROC noEntryPoints(const char*) { return nullptr; }

class DemoTest : public GlTest {};

TEST_F(DemoTest, InitFillsTheEightSlotsAsTheDriverReportsThem) {
    Demo demo;
    ASSERT_TRUE(demo.init());
    ASSERT_NE(demo.texturePool, nullptr);
    EXPECT_EQ(TexturePool::current, demo.texturePool);
    EXPECT_EQ(demo.root, nullptr);
    EXPECT_EQ(demo.texturePool->taken, 8);

    for (const SlotExpectation& expected : kSlots) {
        SCOPED_TRACE(expected.slot);
        Texture* texture = demo.texturePool->get(expected.slot);
        ASSERT_NE(texture, nullptr);
        // The level and parameter queries below read the bound texture, so without this they would
        // describe the previous slot.
        texture->bind();
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), expected.size);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), expected.size);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), expected.internalFormat);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), expected.filter);
        EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), expected.filter);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), expected.wrap);
        EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), expected.wrap);
    }

    // The gradient's alpha is 0 everywhere; the packed pictures are opaque.
    demo.texturePool->bind(0);
    // Alpha is the top byte of each pixel, hence the shift by 24.
    for (uint32_t pixel : boundPixels()) ASSERT_EQ(pixel >> 24, 0u);
    // Stops at slot 4 because slots 5 to 7 are GL_RGB8 and store no alpha to check.
    for (int32_t slot = 1; slot <= 4; ++slot) {
        demo.texturePool->bind(slot);
        for (uint32_t pixel : boundPixels()) ASSERT_EQ(pixel >> 24, 255u) << "slot " << slot;
    }

    // The fixed renderer state the whole show draws with.
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // With components between 0 and 1, a sum of 4 needs all four at 1, which is opaque white.
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 4.0f);
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 1.0f);     // 2 near / (right - left)
    // GL stores matrices by column, so index 11 is column 2, row 3, counting from 0.
    EXPECT_FLOAT_EQ(projection[11], -1.0f);   // perspective divide by -z
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
}

// What a scene's texture holds: its format and every pixel.
struct Uploaded {
    GLint internalFormat;
    std::vector<uint32_t> pixels;
    // The format is compared as well because an opaque RGBA8 texture and an RGB8 one can read back
    // the same pixels.
    bool operator==(const Uploaded& other) const {
        return internalFormat == other.internalFormat && pixels == other.pixels;
    }
};

Uploaded readBound() { return {levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), boundPixels()}; }

// The index in the result is the slot number. Slot 7 is left bound afterwards.
std::vector<Uploaded> sceneTextures(Demo& demo) {
    std::vector<Uploaded> textures;
    for (int32_t slot = 0; slot < 8; ++slot) {
        demo.texturePool->bind(slot);
        textures.push_back(readBound());
    }
    return textures;
}

// The pictures made on the start-up worker, or in place when no worker made
// them, are uploaded as the upload functions of each kind upload them.
TEST_F(DemoTest, PicturesFromTheWorkerAreThoseTheUploadFunctionsMake) {
    // Indexed by slot. Entry 0 stays empty, since the gradient is only compared between the two
    // demos.
    std::vector<Uploaded> expected(8);
    {
        Texture texture;
        // Listed in slot order, not by number: slot 3 holds packedImage0.
        const PackedImage* packed[] = {&packedImage1, &packedImage2, &packedImage0, &packedImage3};
        for (int i = 0; i < 4; ++i) {
            uploadPackedImageTo(texture, *packed[i]);
            // Reads the right picture only because the upload leaves its texture bound.
            expected[1 + i] = readBound();
            texture.deleteName();
        }
        const TextureProgram* programs[] = {&voteProgram, &loveProgram, &creditsProgram};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(generateImageTo(texture, *programs[i]));
            expected[5 + i] = readBound();
            texture.deleteName();
        }
    }
    std::vector<Uploaded> inPlace, fromWorker;
    {
        // The scope destroys this demo before the next is built; the copied pixels outlive it.
        Demo demo;
        ASSERT_TRUE(demo.init());
        inPlace = sceneTextures(demo);
    }
    {
        // Declared before the demo, so it is destroyed after it.
        SceneBuilder builder;
        Demo demo;
        ASSERT_TRUE(demo.init(&builder));
        fromWorker = sceneTextures(demo);
    }
    ASSERT_EQ(inPlace.size(), 8u);
    EXPECT_TRUE(fromWorker[0] == inPlace[0]);  // the gradient
    for (int32_t slot = 1; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        // Two empty readbacks would compare equal, so the reference must hold pixels.
        EXPECT_FALSE(expected[slot].pixels.empty());
        EXPECT_TRUE(inPlace[slot] == expected[slot]);
        EXPECT_TRUE(fromWorker[slot] == expected[slot]);
    }
}

// The driver keeps its own copy of each picture: the scene's pixels go once
// uploaded, and what stays is what the textures hold.
TEST_F(DemoTest, PixelsDoNotOutliveTheirUpload) {
    SceneBuilder builder;
    Demo demo;
    ASSERT_TRUE(demo.init(&builder));
    const ScenePictures& pictures = builder.pictures();
    ASSERT_EQ(pictures.pictures.size(), 8u);
    for (const std::unique_ptr<ScenePicture>& picture : pictures.pictures) {
        EXPECT_EQ(picture->pixels.pixels, nullptr);
        EXPECT_EQ(picture->pixels.width, 0);
    }
    uint64_t expected = 0;
    // Four bytes a pixel, for the RGB8 slots too: 4096 + 2 * 65536 + 5 * 262144 = 1445888. The
    // cast comes first so that the product is computed in 64 bits.
    for (const SlotExpectation& slot : kSlots) expected += static_cast<uint64_t>(slot.size) * slot.size * 4;
    EXPECT_EQ(demo.textureBytes(), expected);
}

TEST_F(DemoTest, DestroyingTheSceneDeletesItsTextures) {
    std::vector<GLuint> names;
    {
        Demo demo;
        ASSERT_TRUE(demo.init());
        // The names are copied out while the pool still exists, to be queried after it has gone.
        for (int32_t slot = 0; slot < 8; ++slot) names.push_back(static_cast<GLuint>(demo.texturePool->get(slot)->name));
        for (GLuint name : names) EXPECT_TRUE(glIsTexture(name));
    }
    for (GLuint name : names) EXPECT_FALSE(glIsTexture(name)) << name;
    EXPECT_EQ(TexturePool::current, nullptr);
}

TEST_F(DemoTest, WithoutMultitextureInitFailsBeforeBuildingAnything) {
    // Compared as a difference, so names that were already live do not matter.
    const int liveBefore = liveTextureNames();
    Demo demo;
    GLStrings strings;
    // The second name merely begins with GL_ARB_multitexture; as a whole word the extension is not
    // in the list.
    strings.extensions = "GL_EXT_texture_env_add GL_ARB_multitexture_extra";
    demo.extensions = GLExtensions(strings, noEntryPoints);
    EXPECT_FALSE(demo.init());
    EXPECT_EQ(demo.texturePool, nullptr);
    EXPECT_EQ(liveTextureNames(), liveBefore);
}

TEST_F(DemoTest, AMissingMultitextureEntryPointAlsoFails) {
    Demo demo;
    GLStrings strings;
    // Here the extension is listed, so the failure comes from the entry points alone.
    strings.extensions = "GL_ARB_multitexture";
    demo.extensions = GLExtensions(strings, noEntryPoints);
    EXPECT_FALSE(demo.init());
    EXPECT_EQ(demo.texturePool, nullptr);
}

}  // namespace
