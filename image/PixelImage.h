#pragma once
// width x height 32-bit pixels, row 0 first; blue in bits 0-7, green 8-15,
// red 16-23, alpha 24-31 (bytes B, G, R, A: GL_BGRA / GL_UNSIGNED_BYTE).
#include <cstdint>

class PixelImage {
public:
    PixelImage() = default;
    virtual ~PixelImage() { release(); }
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Replaces any buffer with an uninitialised one of width x height.
    void allocate(int32_t width, int32_t height);
    void release();

    int32_t width = 0;
    int32_t height = 0;
    uint32_t* pixels = nullptr;
};

inline uint32_t composePixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return blue | (green << 8) | (red << 16) | (alpha << 24);
}
