#pragma once
// A float channel image of the texture generator: width x height values,
// row 0 first, value (x, y) at x + y * width. Nominally 0..1; only packing
// clamps. Width and height are powers of two so coordinates wrap by masking.
#include <cstdint>

class GenLayer {
public:
    // The values are left uninitialised.
    GenLayer(int32_t width, int32_t height);
    virtual ~GenLayer() { release(); }
    GenLayer(const GenLayer&) = delete;
    GenLayer& operator=(const GenLayer&) = delete;

    // Frees the values; width and height become 0. Harmless when already released.
    void release();

    float& at(int32_t x, int32_t y) { return data[(x & (width - 1)) + (y & (height - 1)) * width]; }
    float at(int32_t x, int32_t y) const { return data[(x & (width - 1)) + (y & (height - 1)) * width]; }
    int32_t valueCount() const { return width * height; }

    int32_t width = 0;
    int32_t height = 0;
    float* data = nullptr;
};
