// glGetString and the state queries the drawing code and its tests make.
#include <algorithm>
#include <string>

#include "webgl/GL11.h"
#include "webgl/Gles2.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

constexpr GLenum kMaxTextureUnits = 0x84E2;   // GL_MAX_TEXTURE_UNITS_ARB
constexpr GLenum kFramebufferBinding = 0x8CA6;
constexpr GLenum kBlendEquation = 0x8009;    // GL_BLEND_EQUATION, ES's GL_BLEND_EQUATION_RGB

const char* esString(GLenum name) {
    const char* text = reinterpret_cast<const char*>(es::GetString(name));
    return text ? text : "unknown";
}

}  // namespace

extern "C" {

const GLubyte* VGL_NAME(GetString)(GLenum name) {
    const char* text = nullptr;
    switch (name) {
        case GL_VENDOR:
            text = "velta";
            break;
        case GL_RENDERER: {
            State& s = state();
            if (s.renderer.empty()) s.renderer = std::string("velta GL 1.1 subset over ") + esString(GL_RENDERER);
            text = s.renderer.c_str();
            break;
        }
        case GL_VERSION:
            text = "1.1 velta-webgl";
            break;
        case GL_EXTENSIONS:
            // What the library implements: the registry requires multitexture.
            text = "GL_ARB_multitexture GL_EXT_bgra";
            break;
        default:
            unsupported("glGetString", "name " + hexName(name));
    }
    return reinterpret_cast<const GLubyte*>(text);
}

void VGL_NAME(GetIntegerv)(GLenum pname, GLint* params) {
    State& s = state();
    switch (pname) {
        case GL_MATRIX_MODE:
            *params = static_cast<GLint>(s.matrixMode);
            return;
        case kMaxTextureUnits:
            *params = kUnits;
            return;
        case GL_ACTIVE_TEXTURE:
            *params = static_cast<GLint>(GL_TEXTURE0 + s.activeUnit);
            return;
        case GL_MODELVIEW_STACK_DEPTH:
            *params = static_cast<GLint>(s.modelviewStack.size()) + 1;
            return;
        case GL_PROJECTION_STACK_DEPTH:
            *params = static_cast<GLint>(s.projectionStack.size()) + 1;
            return;
        case GL_ATTRIB_STACK_DEPTH:
            *params = static_cast<GLint>(s.attribStack.size());
            return;
        case GL_TEXTURE_BINDING_2D:
            *params = static_cast<GLint>(activeUnit().boundTexture);
            return;
        case GL_UNPACK_ALIGNMENT:
            *params = s.unpackAlignment;
            return;
        case GL_PACK_ALIGNMENT:
            *params = s.packAlignment;
            return;
        case GL_BLEND_SRC:
            es::GetIntegerv(GL_BLEND_SRC_RGB, params);
            return;
        case GL_BLEND_DST:
            es::GetIntegerv(GL_BLEND_DST_RGB, params);
            return;
        case GL_BLEND_SRC_RGB:
        case GL_BLEND_DST_RGB:
        case GL_BLEND_SRC_ALPHA:
        case GL_BLEND_DST_ALPHA:
        case GL_BLEND_EQUATION_ALPHA:
        case GL_DEPTH_WRITEMASK:
        case GL_VIEWPORT:
        case GL_SCISSOR_BOX:
        case kBlendEquation:
        case GL_DEPTH_FUNC:
        case GL_CULL_FACE_MODE:
        case GL_FRONT_FACE:
        case GL_MAX_TEXTURE_SIZE:
        case GL_MAX_VIEWPORT_DIMS:
        case kFramebufferBinding:
            es::GetIntegerv(pname, params);
            return;
        default:
            unsupported("glGetIntegerv", "name " + hexName(pname));
    }
}

void VGL_NAME(GetFloatv)(GLenum pname, GLfloat* params) {
    State& s = state();
    switch (pname) {
        case GL_MODELVIEW_MATRIX:
            std::copy(s.modelview.m, s.modelview.m + 16, params);
            return;
        case GL_PROJECTION_MATRIX:
            std::copy(s.projection.m, s.projection.m + 16, params);
            return;
        case GL_CURRENT_COLOR:
            std::copy(s.colour, s.colour + 4, params);
            return;
        case GL_CURRENT_TEXTURE_COORDS:
            std::copy(activeUnit().texCoord, activeUnit().texCoord + 4, params);
            return;
        case GL_COLOR_CLEAR_VALUE:
        case GL_DEPTH_CLEAR_VALUE:
            es::GetFloatv(pname, params);
            return;
        default:
            unsupported("glGetFloatv", "name " + hexName(pname));
    }
}

void VGL_NAME(GetBooleanv)(GLenum pname, GLboolean* params) {
    if (pname != GL_COLOR_WRITEMASK && pname != GL_DEPTH_WRITEMASK)
        unsupported("glGetBooleanv", "name " + hexName(pname));
    es::GetBooleanv(pname, params);
}

}  // extern "C"
