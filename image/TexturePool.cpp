/*
 * Creates textures on demand in the slots handed out by take and frees them with the pool. Slots
 * not yet created stay null, and bind does not check for that.
 */
#include "image/TexturePool.h"

TexturePool* TexturePool::current = nullptr;

TexturePool::TexturePool(int32_t capacity_) : IndexPool(capacity_) {
    current = this;
    textures = new Texture*[capacity > 0 ? capacity : 1];
    for (int32_t i = 0; i < capacity; ++i) {
        textures[i] = nullptr;
    }
}

TexturePool::~TexturePool() {
    for (int32_t i = 0; i < capacity; ++i) {
        if (textures[i] != nullptr) {
            // Deleting a Texture does not release its GL name, so that comes first.
            textures[i]->deleteName();
            delete textures[i];
        }
    }
    delete[] textures;
    // Uploads must not reach a destroyed pool.
    if (current == this) {
        current = nullptr;
    }
}

int32_t TexturePool::createSlot() {
    const int32_t index = take();
    if (index == -1) {
        return -1;
    }
    textures[index] = new Texture();
    return index;
}

void TexturePool::bind(int32_t index) {
    textures[index]->bind();
}
