#pragma once
// A fixed number of texture slots; owns every texture it creates.
#include "image/IndexPool.h"
#include "image/Texture.h"

class TexturePool : public IndexPool {
public:
    explicit TexturePool(int32_t capacity);  // becomes current
    ~TexturePool() override;

    // The next slot with a new default texture, or -1 when the pool is full.
    int32_t createSlot();
    Texture* get(int32_t index) { return textures[index]; }
    void bind(int32_t index) override;

    Texture** textures;

    // The most recently constructed pool, where uploads go; null once that
    // pool is destroyed.
    static TexturePool* current;
};
