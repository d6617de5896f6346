#pragma once
// Read-back helpers for texture tests on a real GL context.
#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/PixelImage.h"

// Texture objects alive among the first names the driver hands out; what a
// call created or deleted shows as a change of this count.
inline int liveTextureNames() {
    int live = 0;
    for (GLuint name = 1; name <= 4096; ++name) {
        if (glIsTexture(name)) ++live;
    }
    return live;
}

inline GLint boundParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

inline GLint levelParameter(GLint level, GLenum parameter) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

// Level pixels of the bound texture, as GL_BGRA words.
inline std::vector<uint32_t> boundPixels(GLint level = 0) {
    const GLint w = levelParameter(level, GL_TEXTURE_WIDTH);
    const GLint h = levelParameter(level, GL_TEXTURE_HEIGHT);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline void fillImage(PixelImage& image, int32_t width, int32_t height, uint32_t seed) {
    image.allocate(width, height);
    for (int32_t i = 0; i < width * height; ++i) {
        image.pixels[i] = seed * 2654435761u + static_cast<uint32_t>(i) * 0x01030507u;
    }
}
