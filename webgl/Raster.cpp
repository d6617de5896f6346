// Capabilities, per-fragment state, clearing, the viewport and scissor, and
// reading the framebuffer: mostly ES 2.0's own, checked and passed through.
#include <cstring>

#include "webgl/GL11.h"
#include "webgl/Gles2.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

// Capabilities ES 2.0 keeps itself.
bool passedThrough(GLenum cap) {
    return cap == GL_BLEND || cap == GL_DEPTH_TEST || cap == GL_CULL_FACE || cap == GL_SCISSOR_TEST;
}

void setCapability(const char* call, GLenum cap, bool on) {
    if (cap == GL_TEXTURE_2D) {
        activeUnit().texturing = on;
    } else if (passedThrough(cap)) {
        if (on) es::Enable(cap);
        else es::Disable(cap);
    } else {
        unsupported(call, "capability " + hexName(cap));
    }
}

}  // namespace

extern "C" {

void VGL_NAME(Enable)(GLenum cap) { setCapability("glEnable", cap, true); }

void VGL_NAME(Disable)(GLenum cap) { setCapability("glDisable", cap, false); }

GLboolean VGL_NAME(IsEnabled)(GLenum cap) {
    if (cap == GL_TEXTURE_2D) return activeUnit().texturing ? GL_TRUE : GL_FALSE;
    if (cap == GL_COLOR_LOGIC_OP) return GL_FALSE;  // no logical operations here
    if (passedThrough(cap) || cap == GL_STENCIL_TEST) return es::IsEnabled(cap);
    unsupported("glIsEnabled", "capability " + hexName(cap));
}

void VGL_NAME(BlendFunc)(GLenum sfactor, GLenum dfactor) { es::BlendFunc(sfactor, dfactor); }

void VGL_NAME(DepthFunc)(GLenum func) { es::DepthFunc(func); }

void VGL_NAME(DepthMask)(GLboolean flag) { es::DepthMask(flag); }

void VGL_NAME(CullFace)(GLenum mode) { es::CullFace(mode); }

void VGL_NAME(FrontFace)(GLenum mode) { es::FrontFace(mode); }

void VGL_NAME(ColorMask)(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    es::ColorMask(red, green, blue, alpha);
}

void VGL_NAME(Clear)(GLbitfield mask) {
    if (mask & ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT))
        unsupported("glClear", "mask " + hexName(mask));
    es::Clear(mask);
}

void VGL_NAME(ClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    es::ClearColor(red, green, blue, alpha);
}

void VGL_NAME(ClearDepth)(GLclampd depth) { es::ClearDepthf(static_cast<GLfloat>(depth)); }

void VGL_NAME(Viewport)(GLint x, GLint y, GLsizei width, GLsizei height) { es::Viewport(x, y, width, height); }

void VGL_NAME(Scissor)(GLint x, GLint y, GLsizei width, GLsizei height) { es::Scissor(x, y, width, height); }

void VGL_NAME(Finish)(void) { es::Finish(); }

void VGL_NAME(Flush)(void) { es::Flush(); }

GLenum VGL_NAME(GetError)(void) { return es::GetError(); }

void VGL_NAME(ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                          GLvoid* pixels) {
    const char* call = "glReadPixels";
    if ((format != GL_RGBA && format != GL_BGRA) || type != GL_UNSIGNED_BYTE)
        unsupported(call, "format " + hexName(format) + " type " + hexName(type));
    if (width <= 0 || height <= 0) return;
    State& s = state();
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    s.scratch.resize(w * h * 4);
    // ES reads RGBA rows of four-byte pixels: never padded at its alignment of 4.
    es::PixelStorei(GL_PACK_ALIGNMENT, 4);
    es::ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, s.scratch.data());
    const size_t align = static_cast<size_t>(s.packAlignment);
    const size_t rowBytes = (w * 4 + align - 1) / align * align;
    for (size_t row = 0; row < h; ++row) {
        const uint8_t* in = s.scratch.data() + row * w * 4;
        uint8_t* out = static_cast<uint8_t*>(pixels) + row * rowBytes;
        if (format == GL_RGBA) {
            std::memcpy(out, in, w * 4);
            continue;
        }
        for (size_t i = 0; i < w; ++i, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
}

}  // extern "C"
