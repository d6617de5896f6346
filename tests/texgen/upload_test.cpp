// Generated pictures reach OpenGL textures: format, pixels and slots, on a
// real (software) GL context.
#include <GL/gl.h>

#include <vector>

#include "image/TexturePool.h"
#include "tests/support/GlTest.h"
#include "texgen/GenLayerPool.h"
#include "texgen/GeneratedImage.h"
#include "texgen/ProgramRunner.h"

namespace {

// Uploads texture programs with uploadGeneratedImage and checks the slot number it returns; where
// a picture is expected, the texels read back from GL are compared with a separate CPU run of the
// same program. Each test creates its TexturePool before uploading, because the call takes no pool
// argument and yet its slot numbers count within that pool.
class TexgenUpload : public GlTest {};

// Layer 0 a ramp along x, layer 1 along y, layer 2 constant, layer 3 a pattern.
const std::vector<uint8_t> code = {15, 0, 0, 255, 0, 15, 1, 0, 0, 255, 0, 2, 200, 13, 3, 1, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// Copies the pixels out before the local runner and pool are destroyed. The fixed count 32 * 16
// means that a program passed here must have exactly that size.
std::vector<uint32_t> expectedPixels(const TextureProgram& program) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    runner.run(program);
    runner.pack(program);
    return std::vector<uint32_t>(runner.image->pixels, runner.image->pixels + 32 * 16);
}

// GL_BGRA bytes read as a little-endian uint32_t give 0xAARRGGBB, the layout compared with the
// packed pixels. The texture stays bound afterwards.
std::vector<uint32_t> textureTexels(Texture& texture) {
    std::vector<uint32_t> texels(static_cast<size_t>(texture.width) * texture.height);
    texture.bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Asks GL what it really stores; the field Texture::internalFormat holds the program's own code, 0
// or 1 in these tests.
GLint internalFormat(Texture& texture) {
    texture.bind();
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

TEST_F(TexgenUpload, RgbProgramBecomesRgb8Texture) {
    TexturePool pool(4);
    const TextureProgram program{32, 16, 4, 0, 1, 2, -1, 4, code.data(), code.size()};
    ASSERT_EQ(uploadGeneratedImage(program), 0);
    Texture& texture = *pool.get(0);
    EXPECT_EQ(texture.internalFormat, 0);
    EXPECT_EQ(internalFormat(texture), GL_RGB8);
    EXPECT_EQ(texture.width, 32);
    EXPECT_EQ(texture.height, 16);
    const std::vector<uint32_t> expected = expectedPixels(program);
    const std::vector<uint32_t> texels = textureTexels(texture);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i] >> 24, 0u);
        ASSERT_EQ(texels[i] & 0xFFFFFFu, expected[i]) << "texel " << i;  // RGB texture reads back opaque
    }
}

TEST_F(TexgenUpload, AlphaLayerBecomesRgba8Texture) {
    TexturePool pool(4);
    // Red comes from layer 2 and blue from layer 0, the reverse of the RGB test, so a fixed layer
    // order would fail.
    const TextureProgram program{32, 16, 4, 2, 1, 0, 3, 4, code.data(), code.size()};
    ASSERT_EQ(uploadGeneratedImage(program), 0);
    Texture& texture = *pool.get(0);
    EXPECT_EQ(texture.internalFormat, 1);
    EXPECT_EQ(internalFormat(texture), GL_RGBA8);
    const std::vector<uint32_t> expected = expectedPixels(program);
    EXPECT_EQ(textureTexels(texture), expected);
    EXPECT_EQ(expected[0] >> 24, 255u);  // pattern bit set at (0, 0)
    EXPECT_EQ(expected[1] >> 24, 0u);
}

TEST_F(TexgenUpload, MalformedProgramTakesNoSlot) {
    TexturePool pool(4);
    const std::vector<uint8_t> bad = {20, 0, 9};
    // Layer operand 9 exceeds the highest layer, 3. The later uploads getting 0 and 1 show that
    // the failure used no slot.
    const TextureProgram malformed{32, 16, 4, 0, 1, 2, -1, 1, bad.data(), bad.size()};
    EXPECT_EQ(uploadGeneratedImage(malformed), -1);
    const TextureProgram good{32, 16, 4, 0, 1, 2, -1, 4, code.data(), code.size()};
    EXPECT_EQ(uploadGeneratedImage(good), 0);
    EXPECT_EQ(uploadGeneratedImage(good), 1);
}

TEST_F(TexgenUpload, FullPoolGivesMinusOne) {
    TexturePool pool(1);
    const TextureProgram good{32, 16, 4, 0, 1, 2, -1, 4, code.data(), code.size()};
    EXPECT_EQ(uploadGeneratedImage(good), 0);
    EXPECT_EQ(uploadGeneratedImage(good), -1);
}

}  // namespace
