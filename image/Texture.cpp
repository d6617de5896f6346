/*
 * Turns small setting numbers into OpenGL constants and keeps one texture object created with
 * them. upload drops the old name, generates and binds a new one, applies the settings and then
 * hands over the pixels. bind and applySettings use target, which is 0 until an upload has set it,
 * so upload has to come first.
 */
#include "image/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Settings are offsets into groups: wrap modes start at 0, environment modes at 3 and filters at
// 7, so entries cannot be reordered alone.
const uint32_t samplingTable[13] = {
    GL_CLAMP,                   // 10496
    GL_REPEAT,                  // 10497
    GL_CLAMP_TO_EDGE,           // 33071
    GL_REPLACE,                 // 7681
    GL_MODULATE,                // 8448
    GL_DECAL,                   // 8449
    GL_BLEND,                   // 3042
    GL_NEAREST,                 // 9728
    GL_LINEAR,                  // 9729
    GL_NEAREST_MIPMAP_NEAREST,  // 9984
    GL_LINEAR_MIPMAP_NEAREST,   // 9985
    GL_NEAREST_MIPMAP_LINEAR,   // 9986
    GL_LINEAR_MIPMAP_LINEAR,    // 9987
};

const uint32_t internalFormatTable[2] = {GL_RGB8, GL_RGBA8};

void Texture::bind() {
    glBindTexture(target, static_cast<GLuint>(name));
}

void Texture::applySettings() {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(samplingTable[7 + filter]));
    // With filter 1 and mipFilter 2 this is entry 7 + 1 + 4 = 12, GL_LINEAR_MIPMAP_LINEAR;
    // mipFilter 0 keeps the plain filter.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(samplingTable[7 + filter + 2 * mipFilter]));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(samplingTable[wrap]));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(samplingTable[wrap]));
    // Texture-unit state, not texture-object state: the last call wins.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(samplingTable[3 + envMode]));
}

void Texture::deleteName() {
    if (name == -1) {
        return;
    }
    const GLuint old = static_cast<GLuint>(name);
    glDeleteTextures(1, &old);
    name = -1;
}

int Texture::upload(const PixelImage& image) {
    deleteName();
    width = image.width;
    height = image.height;
    target = GL_TEXTURE_2D;

    GLuint fresh = 0;
    glGenTextures(1, &fresh);
    name = static_cast<int32_t>(fresh);
    glBindTexture(target, fresh);

    // Rows of any width are packed without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sampling parameters go to the bound texture, so this must follow the bind.
    applySettings();

    const GLint format = static_cast<GLint>(internalFormatTable[internalFormat]);
    if (mipmapMode == 0) {
        glTexImage2D(target, 0, format, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels);
    } else if (mipmapMode == 1) {
        gluBuild2DMipmaps(target, format, width, height, GL_BGRA, GL_UNSIGNED_BYTE, image.pixels);
    }
    // Other modes: a name and parameters, but no image.
    return 1;
}
