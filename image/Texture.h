#pragma once
// One OpenGL texture object with the sampling settings it is uploaded with.
#include <cstdint>
#include "image/PixelImage.h"

// GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_REPLACE, GL_MODULATE, GL_DECAL,
// GL_BLEND, GL_NEAREST, GL_LINEAR, then the four mipmap minification filters.
extern const uint32_t samplingTable[13];
// GL_RGB8, GL_RGBA8
extern const uint32_t internalFormatTable[2];

class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void bind();
    // Filter, wrap and environment mode of the texture bound to target.
    void applySettings();
    void deleteName();
    // New GL texture from the image with the current settings; always 1.
    int upload(const PixelImage& image);

    int32_t internalFormat = 0;  // 0 GL_RGB8, 1 GL_RGBA8
    int32_t mipmapMode = 0;      // 0 glTexImage2D, 1 gluBuild2DMipmaps
    int32_t filter = 1;          // 0 nearest, 1 linear
    int32_t mipFilter = 0;       // 0 none, 1 nearest level, 2 linear between levels
    int32_t wrap = 1;            // 0 GL_CLAMP, 1 GL_REPEAT, 2 GL_CLAMP_TO_EDGE
    int32_t envMode = 1;         // 0 replace, 1 modulate, 2 decal, 3 blend
    int32_t name = -1;           // GL name, -1 for none
    int32_t width = 0;
    int32_t height = 0;
    uint32_t target = 0;         // GL_TEXTURE_2D from the first upload on
};
