/*
 * Checks Texture against what a GL context reports after an upload: filters, wrapping, environment
 * mode, pixel format, mipmap levels and the life of the texture name. The fields of a Texture are
 * plain numbers that reach GL only through upload or applySettings, so the tests set them first,
 * make the call and then query the bound texture. An upload leaves its texture bound, and the
 * read-back helpers depend on that. Names are deleted explicitly at the end of a test or loop
 * pass, since other tests count the live ones.
 */
#include <GL/gl.h>

#include <vector>

#include "image/Texture.h"
#include "image/Upload.h"
#include "tests/image/TextureProbe.h"
#include "tests/support/GlTest.h"

class TextureUpload : public GlTest {};

namespace {

// The first row of members holds the values stored in a Texture, the second the GL constants they
// must turn into.
struct Settings {
    int32_t filter, mipFilter, wrap, envMode, mipmapMode;
    GLint mag, min, wrapBoth, env;
};

// The path text only labels failures, telling the upload route from the bind and apply route.
void expectBoundTextureHas(const Settings& s, const char* path) {
    EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), s.mag) << path;
    EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), s.min) << path;
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), s.wrapBoth) << path;
    EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), s.wrapBoth) << path;
    // The environment mode belongs to the texture unit, not to the texture object, so it is
    // queried separately and binding another texture does not bring it along.
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, s.env) << path;
}

void applyTo(Texture& texture, const Settings& s) {
    texture.filter = s.filter;
    texture.mipFilter = s.mipFilter;
    texture.wrap = s.wrap;
    texture.envMode = s.envMode;
    texture.mipmapMode = s.mipmapMode;
}

}  // namespace

TEST_F(TextureUpload, SettingsReadBackFromTheTextureAndUnit) {
    // The minifying filter combines two fields: filter picks nearest or linear within a level, and
    // mipFilter adds no mipmaps (0), the nearest level (1) or a blend of levels (2). So filter 0
    // with mipFilter 2 becomes GL_NEAREST_MIPMAP_LINEAR. Rows with a mipmapped filter also set
    // mipmapMode to 1, so that the levels it samples exist.
    const Settings cases[] = {
        {1, 0, 1, 1, 0, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_MODULATE},  // a new texture's defaults
        {0, 0, 0, 0, 0, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_REPLACE},
        {0, 1, 2, 2, 1, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE, GL_DECAL},
        {1, 1, 0, 3, 1, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP, GL_BLEND},
        {0, 2, 1, 1, 1, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_REPEAT, GL_MODULATE},
        {1, 2, 2, 0, 1, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, GL_REPLACE},
    };
    PixelImage image;
    fillImage(image, 4, 4, 1);
    for (const Settings& s : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << s.filter << " mipFilter " << s.mipFilter << " wrap "
                                        << s.wrap << " env " << s.envMode);
        // Set before the upload: the upload applies them and leaves the texture bound.
        Texture direct;
        applyTo(direct, s);
        EXPECT_EQ(direct.upload(image), 1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, direct.name);
        expectBoundTextureHas(s, "at upload");

        // Changed afterwards: bind, then apply.
        Texture later;
        // Uploaded with the defaults, so matching values afterwards can only come from
        // applySettings.
        later.upload(image);
        Texture other;
        other.upload(image);  // binds something else and resets the unit's mode
        applyTo(later, s);
        // Texture parameters go to whichever texture is bound. Without this call they would land
        // on other, which was uploaded last.
        later.bind();
        later.applySettings();
        expectBoundTextureHas(s, "bind then apply");
        direct.deleteName();
        later.deleteName();
        other.deleteName();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureUpload, PixelsReadBackInBgraWithAlphaOnlyInRgba8) {
    PixelImage image;
    fillImage(image, 3, 5, 7);  // odd width: rows are tightly packed
    struct Case {
        int32_t internalFormat;
        GLint glFormat;
        uint32_t alphaMask;  // alpha bits kept; RGB8 reads back opaque
    };
    for (const Case c : {Case{1, GL_RGBA8, 0xFF000000u}, Case{0, GL_RGB8, 0u}}) {
        Texture texture;
        texture.internalFormat = c.internalFormat;
        texture.upload(image);
        EXPECT_EQ(texture.width, 3);
        EXPECT_EQ(texture.height, 5);
        EXPECT_EQ(texture.target, static_cast<uint32_t>(GL_TEXTURE_2D));
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.glFormat);
        GLint unpack = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(unpack, 1);
        const std::vector<uint32_t> got = boundPixels();
        // The loop indexes the 3 by 5 source image by this size, so a wrong size must stop the
        // test first.
        ASSERT_EQ(got.size(), 15u);
        for (size_t i = 0; i < got.size(); ++i) {
            // For RGB8 the mask is 0, so the source alpha is dropped and 0xFF put in its place;
            // for RGBA8 the word passes through unchanged.
            const uint32_t want = (image.pixels[i] & (0x00FFFFFFu | c.alphaMask)) | (~c.alphaMask & 0xFF000000u);
            EXPECT_EQ(got[i], want) << "pixel " << i << " format " << c.internalFormat;
        }
        texture.deleteName();
    }
}

TEST_F(TextureUpload, UploadImageToUsesRgba8) {
    PixelImage image;
    fillImage(image, 2, 2, 3);
    Texture texture;
    uploadImageTo(texture, image);
    // A new texture starts with format 0, so the 1 shows that uploadImageTo chose it.
    EXPECT_EQ(texture.internalFormat, 1);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    const std::vector<uint32_t> got = boundPixels();
    EXPECT_EQ(got, std::vector<uint32_t>(image.pixels, image.pixels + 4));
    texture.deleteName();
}

TEST_F(TextureUpload, MipmapModeSelectsTheLevelsMade) {
    PixelImage image;
    image.allocate(8, 4);
    for (int i = 0; i < 32; ++i) image.pixels[i] = 0xC0408020u;  // one colour averages to itself
    struct Case {
        int32_t mode;
        GLint level0Width, level1Width, level3Width;
    };
    // Mode 0 makes the base level only. Mode 1 makes the full chain, 8x4, 4x2, 2x1 and 1x1, so
    // level 3 is one pixel wide. Mode 2 creates the name but defines no image, and GL reports
    // width 0 for a level that was never defined.
    for (const Case c : {Case{0, 8, 0, 0}, Case{1, 8, 4, 1}, Case{2, 0, 0, 0}}) {
        Texture texture;
        texture.internalFormat = 1;
        texture.mipmapMode = c.mode;
        EXPECT_EQ(texture.upload(image), 1);
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(texture.name))) << "mode " << c.mode;
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), c.level0Width) << "mode " << c.mode;
        EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), c.level1Width) << "mode " << c.mode;
        EXPECT_EQ(levelParameter(3, GL_TEXTURE_WIDTH), c.level3Width) << "mode " << c.mode;
        if (c.mode == 1) {
            EXPECT_EQ(levelParameter(1, GL_TEXTURE_HEIGHT), 2);
            EXPECT_EQ(boundPixels(3), std::vector<uint32_t>{0xC0408020u});
        }
        // The settings are applied in each mode, including the one that stores no pixels.
        EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << "mode " << c.mode;
        texture.deleteName();
    }
}

TEST_F(TextureUpload, ReuploadReplacesTheOldName) {
    PixelImage first, second;
    fillImage(first, 4, 4, 1);
    fillImage(second, 2, 8, 2);
    Texture texture;
    texture.internalFormat = 1;
    texture.upload(first);
    const int32_t oldName = texture.name;
    ASSERT_NE(oldName, -1);
    // Taken while the first name is alive, so an upload that forgot to delete it would raise the
    // count by one.
    const int live = liveTextureNames();

    texture.upload(second);
    EXPECT_EQ(liveTextureNames(), live);  // one deleted, one made
    if (texture.name != oldName) {
        EXPECT_FALSE(glIsTexture(static_cast<GLuint>(oldName)));
    }  // else the driver reused the name, which it does only for a deleted one
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 8);
    texture.bind();
    EXPECT_EQ(boundPixels(), std::vector<uint32_t>(second.pixels, second.pixels + 16));
    texture.deleteName();
}

TEST_F(TextureUpload, DeleteNameOnlyDeletesItsOwnNameOnce) {
    PixelImage image;
    fillImage(image, 2, 2, 5);
    Texture other;
    other.upload(image);
    const int live = liveTextureNames();

    Texture nameless;
    // With name still -1 there is nothing to delete, and the live count proves that no other
    // texture was hit.
    nameless.deleteName();
    EXPECT_EQ(nameless.name, -1);
    EXPECT_EQ(liveTextureNames(), live);

    Texture texture;
    texture.upload(image);
    texture.deleteName();
    EXPECT_EQ(texture.name, -1);
    EXPECT_EQ(liveTextureNames(), live);
    // A name made after the delete may be the freed one; a second delete must
    // not reach it.
    Texture later;
    later.upload(image);
    // Harmless because the first delete set name back to -1; had the old number been kept, this
    // could delete the texture held by later.
    texture.deleteName();
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(later.name)));
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(other.name)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    later.deleteName();
    other.deleteName();
}
