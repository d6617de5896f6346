/*
 * Sends plain or packed pictures to OpenGL. The slot variants take a new slot from the current
 * pool and pass its texture to the variants that fill a given one.
 */
#include "image/Upload.h"

#include "image/TexturePool.h"

void uploadImageTo(Texture& texture, const PixelImage& image) {
    texture.internalFormat = 1;  // GL_RGBA8
    texture.upload(image);
}

int32_t uploadImage(const PixelImage& image) {
    TexturePool* pool = TexturePool::current;
    if (pool == nullptr) {
        return -1;
    }
    const int32_t slot = pool->createSlot();
    if (slot != -1) {
        uploadImageTo(*pool->get(slot), image);
    }
    return slot;
}

void uploadPackedImageTo(Texture& texture, const PackedImage& packed) {
    PixelImage decoded;
    // A rejected record leaves decoded empty; the texture is still uploaded, with a size of 0 x 0.
    decodePackedImage(packed, decoded);
    uploadImageTo(texture, decoded);
}

int32_t uploadPackedImage(const PackedImage& packed) {
    TexturePool* pool = TexturePool::current;
    if (pool == nullptr) {
        return -1;
    }
    const int32_t slot = pool->createSlot();
    if (slot != -1) {
        uploadPackedImageTo(*pool->get(slot), packed);
    }
    return slot;
}
