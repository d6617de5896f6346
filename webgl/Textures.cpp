// Texture objects, uploads (GL_BGRA turned into the RGBA WebGL takes), the
// sampling parameters the shader applies, each unit's texture environment.
#include <algorithm>

#include "webgl/GL11.h"
#include "webgl/Gles2.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

void requireTexture2D(const char* call, GLenum target) {
    if (target != GL_TEXTURE_2D) unsupported(call, "target " + hexName(target));
}

TextureObject& bound() { return state().textures[activeUnit().boundTexture]; }

bool hasAlphaFormat(const char* call, GLint internalFormat) {
    switch (internalFormat) {
        case GL_RGB8:
            return false;
        case GL_RGBA8:
            return true;
        default:
            unsupported(call, "internal format " + hexName(static_cast<GLenum>(internalFormat)));
    }
}

// The active unit's slot for an environment parameter, null for others.
GLenum* envSlot(GLenum pname) {
    TextureUnit& u = activeUnit();
    switch (pname) {
        case GL_TEXTURE_ENV_MODE: return &u.envMode;
        case GL_COMBINE_RGB: return &u.combineRgb;
        case GL_COMBINE_ALPHA: return &u.combineAlpha;
        case GL_SOURCE0_RGB: return &u.sourceRgb[0];
        case GL_SOURCE1_RGB: return &u.sourceRgb[1];
        case GL_SOURCE2_RGB: return &u.sourceRgb[2];
        case GL_OPERAND0_RGB: return &u.operandRgb[0];
        case GL_OPERAND1_RGB: return &u.operandRgb[1];
        case GL_OPERAND2_RGB: return &u.operandRgb[2];
        case GL_SOURCE0_ALPHA: return &u.sourceAlpha[0];
        case GL_SOURCE1_ALPHA: return &u.sourceAlpha[1];
        case GL_SOURCE2_ALPHA: return &u.sourceAlpha[2];
        case GL_OPERAND0_ALPHA: return &u.operandAlpha[0];
        case GL_OPERAND1_ALPHA: return &u.operandAlpha[1];
        case GL_OPERAND2_ALPHA: return &u.operandAlpha[2];
        default: return nullptr;
    }
}

// The values the library draws (Draw.cpp's codes), by parameter.
bool envValueTaken(GLenum pname, GLenum value) {
    switch (pname) {
        case GL_TEXTURE_ENV_MODE:
            return value == GL_MODULATE || value == GL_REPLACE || value == GL_DECAL || value == GL_COMBINE;
        case GL_COMBINE_RGB:
        case GL_COMBINE_ALPHA:
            return value == GL_REPLACE || value == GL_MODULATE || value == GL_INTERPOLATE;
        case GL_SOURCE0_RGB:
        case GL_SOURCE1_RGB:
        case GL_SOURCE2_RGB:
        case GL_SOURCE0_ALPHA:
        case GL_SOURCE1_ALPHA:
        case GL_SOURCE2_ALPHA:
            return value == GL_TEXTURE || value == GL_PREVIOUS || value == GL_CONSTANT || value == GL_PRIMARY_COLOR;
        case GL_OPERAND0_RGB:
        case GL_OPERAND1_RGB:
        case GL_OPERAND2_RGB:
            return value == GL_SRC_COLOR || value == GL_ONE_MINUS_SRC_COLOR || value == GL_SRC_ALPHA ||
                   value == GL_ONE_MINUS_SRC_ALPHA;
        default:
            return value == GL_SRC_ALPHA || value == GL_ONE_MINUS_SRC_ALPHA;
    }
}

}  // namespace

extern "C" {

void VGL_NAME(GenTextures)(GLsizei n, GLuint* textures) {
    if (n <= 0) return;
    es::GenTextures(n, textures);
    for (GLsizei i = 0; i < n; ++i) state().textures[textures[i]] = TextureObject{};
}

void VGL_NAME(DeleteTextures)(GLsizei n, const GLuint* textures) {
    if (n <= 0) return;
    State& s = state();
    for (GLsizei i = 0; i < n; ++i) {
        if (textures[i] == 0) continue;
        s.textures.erase(textures[i]);
        for (TextureUnit& unit : s.units)
            if (unit.boundTexture == textures[i]) unit.boundTexture = 0;
    }
    es::DeleteTextures(n, textures);
}

void VGL_NAME(BindTexture)(GLenum target, GLuint texture) {
    requireTexture2D("glBindTexture", target);
    activeUnit().boundTexture = texture;
    state().textures.try_emplace(texture);
    es::BindTexture(GL_TEXTURE_2D, texture);
}

void VGL_NAME(TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                          GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    const char* call = "glTexImage2D";
    requireTexture2D(call, target);
    if (level != 0) unsupported(call, "level " + std::to_string(level) + " (no mipmaps)");
    if (border != 0) unsupported(call, "a border");
    if (format != GL_BGRA) unsupported(call, "format " + hexName(format));
    if (type != GL_UNSIGNED_BYTE) unsupported(call, "type " + hexName(type));
    if (width < 0 || height < 0) unsupported(call, "a negative size");
    const bool alpha = hasAlphaFormat(call, internalFormat);
    State& s = state();
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const uint8_t* data = nullptr;
    if (pixels && w && h) {
        const size_t align = static_cast<size_t>(s.unpackAlignment);
        const size_t rowBytes = (w * 4 + align - 1) / align * align;
        s.scratch.resize(w * h * 4);
        for (size_t y = 0; y < h; ++y) {
            const uint8_t* in = static_cast<const uint8_t*>(pixels) + y * rowBytes;
            uint8_t* out = s.scratch.data() + y * w * 4;
            for (size_t x = 0; x < w; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = alpha ? in[3] : 255;
            }
        }
        data = s.scratch.data();
    }
    // Rows of four-byte texels are never padded at an alignment of 4.
    es::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    es::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    // The shader filters and wraps: the ES texture gives exact texels only.
    es::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    es::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    es::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    es::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    TextureObject& t = bound();
    t.hasImage = width > 0 && height > 0;
    t.hasAlpha = alpha;
    t.width = width;
    t.height = height;
}

void VGL_NAME(TexParameteri)(GLenum target, GLenum pname, GLint param) {
    const char* call = "glTexParameteri";
    requireTexture2D(call, target);
    const GLenum value = static_cast<GLenum>(param);
    TextureObject& t = bound();
    switch (pname) {
        case GL_TEXTURE_MIN_FILTER:
            if (value != GL_NEAREST && value != GL_LINEAR && value != GL_NEAREST_MIPMAP_NEAREST &&
                value != GL_LINEAR_MIPMAP_NEAREST && value != GL_NEAREST_MIPMAP_LINEAR &&
                value != GL_LINEAR_MIPMAP_LINEAR)
                unsupported(call, "minification filter " + hexName(value));
            t.minFilter = value;
            return;
        case GL_TEXTURE_MAG_FILTER:
            if (value != GL_NEAREST && value != GL_LINEAR) unsupported(call, "magnification filter " + hexName(value));
            t.magFilter = value;
            return;
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
            if (value != GL_REPEAT && value != GL_CLAMP && value != GL_CLAMP_TO_EDGE)
                unsupported(call, "wrap mode " + hexName(value));
            (pname == GL_TEXTURE_WRAP_S ? t.wrapS : t.wrapT) = value;
            return;
        default:
            unsupported(call, "parameter " + hexName(pname));
    }
}

void VGL_NAME(TexEnvi)(GLenum target, GLenum pname, GLint param) {
    const char* call = "glTexEnvi";
    if (target != GL_TEXTURE_ENV) unsupported(call, "target " + hexName(target));
    const GLenum value = static_cast<GLenum>(param);
    GLenum* slot = envSlot(pname);
    if (!slot) unsupported(call, "parameter " + hexName(pname));
    if (!envValueTaken(pname, value)) unsupported(call, "parameter " + hexName(pname) + " value " + hexName(value));
    *slot = value;
}

void VGL_NAME(TexEnvfv)(GLenum target, GLenum pname, const GLfloat* params) {
    const char* call = "glTexEnvfv";
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_COLOR)
        unsupported(call, "target " + hexName(target) + " parameter " + hexName(pname));
    // GL clamps the constant colour when it is set.
    for (int i = 0; i < 4; ++i) activeUnit().envColour[i] = std::clamp(params[i], 0.0f, 1.0f);
}

void VGL_NAME(GetTexEnviv)(GLenum target, GLenum pname, GLint* params) {
    const char* call = "glGetTexEnviv";
    if (target != GL_TEXTURE_ENV) unsupported(call, "target " + hexName(target));
    const GLenum* slot = envSlot(pname);
    if (!slot) unsupported(call, "parameter " + hexName(pname));
    *params = static_cast<GLint>(*slot);
}

void VGL_NAME(GetTexEnvfv)(GLenum target, GLenum pname, GLfloat* params) {
    const char* call = "glGetTexEnvfv";
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_COLOR)
        unsupported(call, "target " + hexName(target) + " parameter " + hexName(pname));
    std::copy(activeUnit().envColour, activeUnit().envColour + 4, params);
}

void VGL_NAME(PixelStorei)(GLenum pname, GLint param) {
    const char* call = "glPixelStorei";
    if (param != 1 && param != 2 && param != 4 && param != 8) unsupported(call, "alignment " + std::to_string(param));
    if (pname == GL_UNPACK_ALIGNMENT) state().unpackAlignment = param;
    else if (pname == GL_PACK_ALIGNMENT) state().packAlignment = param;
    else unsupported(call, "parameter " + hexName(pname));
}

GLint VGLU_NAME(Build2DMipmaps)(GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {
    unsupported("gluBuild2DMipmaps", "mipmaps are not made");
}

}  // extern "C"
