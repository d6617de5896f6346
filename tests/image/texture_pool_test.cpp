/*
 * Exercises TexturePool together with the upload functions that fill it. An upload takes the next
 * slot of the pool that TexturePool::current points to and returns its index, or -1 when there is
 * no pool or no slot left. The slot tests need only the pool's own bookkeeping, while the fixture
 * tests read pixels back from a real context and count live texture names to prove what was
 * created or deleted. Since current is shared by the whole program, the order in which pools are
 * built and destroyed decides where uploads land.
 */
#include <GL/gl.h>

#include <memory>
#include <vector>

#include "image/PackedImage.h"
#include "image/TexturePool.h"
#include "image/Upload.h"
#include "tests/image/TextureProbe.h"
#include "tests/support/GlTest.h"

class TexturePoolGl : public GlTest {
protected:
    // Runs after each test of this fixture, so a GL error raised anywhere in the body fails that
    // test even when its own checks pass.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST(TexturePoolSlots, HandsOutEachSlotOnceThenMinusOne) {
    for (int32_t capacity : {0, 1, 3, 100}) {
        TexturePool pool(capacity);
        for (int32_t i = 0; i < capacity; ++i) {
            ASSERT_EQ(pool.createSlot(), i) << "capacity " << capacity;
            Texture* texture = pool.get(i);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->name, -1);  // no GL name until uploaded
            EXPECT_EQ(texture->internalFormat, 0);
        }
        for (int later = 0; later < 3; ++later) {
            EXPECT_EQ(pool.createSlot(), -1) << "capacity " << capacity;
        }
        // The refused calls must not advance the count past the capacity.
        EXPECT_EQ(pool.taken, capacity);
    }
}

TEST(TexturePoolSlots, CurrentFollowsTheNewestPoolAndNeverDangles) {
    auto first = std::make_unique<TexturePool>(2);
    EXPECT_EQ(TexturePool::current, first.get());
    auto second = std::make_unique<TexturePool>(2);
    EXPECT_EQ(TexturePool::current, second.get());
    first.reset();  // not the current one: current stays
    EXPECT_EQ(TexturePool::current, second.get());
    second.reset();
    EXPECT_EQ(TexturePool::current, nullptr);
}

TEST_F(TexturePoolGl, UploadsGoToTheCurrentPoolAsRgba8) {
    PixelImage image;
    fillImage(image, 4, 2, 9);
    TexturePool older(4);
    // Built last, so this is the pool that uploads reach; swapping the two declarations would send
    // them to older.
    TexturePool pool(4);
    ASSERT_EQ(uploadImage(image), 0);
    ASSERT_EQ(uploadImage(image), 1);
    EXPECT_EQ(older.taken, 0);
    Texture* texture = pool.get(1);
    EXPECT_EQ(texture->internalFormat, 1);
    EXPECT_EQ(texture->filter, 1);  // the other settings keep their defaults
    EXPECT_EQ(texture->wrap, 1);
    // The second upload left slot 1 bound, so slot 0 has to be bound before its state is read.
    pool.bind(0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, pool.get(0)->name);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(boundPixels(), std::vector<uint32_t>(image.pixels, image.pixels + 8));
}

TEST_F(TexturePoolGl, PackedUploadDecodesIntoANewSlot) {
    // One mask block with the lower two rows lit: 0xFF00.
    const uint8_t codebook[] = {0x00, 0xFF};
    const uint8_t indices[] = {0};
    const PackedImage packed{1, 1, codebook, indices, kPackedMask, sizeof codebook, sizeof indices};
    TexturePool pool(2);
    ASSERT_EQ(uploadPackedImage(packed), 0);
    Texture* texture = pool.get(0);
    EXPECT_EQ(texture->width, 4);
    EXPECT_EQ(texture->height, 4);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    std::vector<uint32_t> want(16, 0u);
    // The high byte 0xFF covers bits 8 to 15, the third and fourth rows of the 4 by 4 block, which
    // are pixels 8 to 15.
    for (int i = 8; i < 16; ++i) want[i] = 0xFFFFFFFFu;
    EXPECT_EQ(boundPixels(), want);

    Texture direct;
    uploadPackedImageTo(direct, packed);
    EXPECT_EQ(boundPixels(), want);
    direct.deleteName();
}

TEST_F(TexturePoolGl, FullPoolCreatesNothing) {
    PixelImage image;
    fillImage(image, 2, 2, 4);
    const uint8_t codebook[] = {0xFF, 0xFF};
    const uint8_t indices[] = {0};
    TexturePool pool(1);
    ASSERT_EQ(uploadImage(image), 0);
    // Counted once the only slot is filled, so a name generated before the full pool is noticed
    // would show as a higher count.
    const int live = liveTextureNames();
    EXPECT_EQ(uploadImage(image), -1);
    EXPECT_EQ(uploadPackedImage(PackedImage{1, 1, codebook, indices, kPackedMask, sizeof codebook, sizeof indices}), -1);
    EXPECT_EQ(pool.createSlot(), -1);
    EXPECT_EQ(liveTextureNames(), live);
}

TEST_F(TexturePoolGl, UploadsWithoutAPoolReturnMinusOne) {
    { TexturePool gone(4); }
    ASSERT_EQ(TexturePool::current, nullptr);
    PixelImage image;
    fillImage(image, 2, 2, 4);
    const uint8_t codebook[] = {0xFF, 0xFF};
    const uint8_t indices[] = {0};
    const int live = liveTextureNames();
    EXPECT_EQ(uploadImage(image), -1);
    EXPECT_EQ(uploadPackedImage(PackedImage{1, 1, codebook, indices, kPackedMask, sizeof codebook, sizeof indices}), -1);
    EXPECT_EQ(liveTextureNames(), live);
}

TEST_F(TexturePoolGl, DestructionDeletesExactlyTheUploadedNames) {
    PixelImage image;
    fillImage(image, 2, 2, 6);
    // A texture outside the pool must survive.
    Texture outside;
    outside.upload(image);
    // Already includes the outside texture, so the pool accounts for exactly the two names added
    // after this and must give both back.
    const int live = liveTextureNames();

    auto pool = std::make_unique<TexturePool>(6);
    const int32_t a = uploadImage(image);
    const int32_t nameless = pool->createSlot();  // never uploaded
    const int32_t b = uploadImage(image);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(nameless, 1);
    ASSERT_EQ(b, 2);
    // The names are copied out because the slots go away with the pool, and they are needed
    // afterwards to ask GL about them.
    const GLuint nameA = static_cast<GLuint>(pool->get(a)->name);
    const GLuint nameB = static_cast<GLuint>(pool->get(b)->name);
    EXPECT_EQ(pool->get(nameless)->name, -1);
    EXPECT_EQ(liveTextureNames(), live + 2);

    pool.reset();
    EXPECT_FALSE(glIsTexture(nameA));
    EXPECT_FALSE(glIsTexture(nameB));
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(outside.name)));
    EXPECT_EQ(liveTextureNames(), live);
    outside.deleteName();
}
