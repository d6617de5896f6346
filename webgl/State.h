#pragma once
// The library's own state: what OpenGL 1.1 keeps that ES 2.0 does not
// (matrices and their stacks, the attribute stack, current attributes, the
// primitive being built, client arrays, texture sampling, both units'
// environments), and the program that draws it. State
// ES 2.0 keeps itself (blending, depth, culling, viewport, masks) is passed
// through and asked back from it. Private to webgl/.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "webgl/Matrix.h"

namespace vgl {

// Names the call and what of it is outside the subset on stderr, and aborts.
[[noreturn]] void unsupported(const char* call, const std::string& what);
std::string hexName(GLenum value);

constexpr int kUnits = 2;

// One vertex as the program reads it: position, colour, a texture coordinate per unit.
struct Vertex {
    float position[4];
    float colour[4];
    float texCoord[kUnits][4];
};

struct TextureObject {
    bool hasImage = false;
    bool hasAlpha = true;  // GL_RGB textures give alpha 1 but leave REPLACE's alpha alone
    int32_t width = 0;
    int32_t height = 0;
    GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLenum magFilter = GL_LINEAR;
    GLenum wrapS = GL_REPEAT;
    GLenum wrapT = GL_REPEAT;
};

struct ClientArray {
    bool enabled = false;
    GLint size = 4;
    GLsizei stride = 0;
    const void* pointer = nullptr;
};

constexpr GLenum kNoPrimitive = 0xFFFFFFFFu;

// A texture unit's state: enable, binding, environment (GL_COMBINE's
// function, sources and operands per colour and alpha), current coordinate.
struct TextureUnit {
    bool texturing = false;
    GLuint boundTexture = 0;
    GLenum envMode = GL_MODULATE;
    float envColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLenum combineRgb = GL_MODULATE;
    GLenum combineAlpha = GL_MODULATE;
    GLenum sourceRgb[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    GLenum operandRgb[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
    GLenum sourceAlpha[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    GLenum operandAlpha[3] = {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA};
    float texCoord[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// What glPushAttrib saved: the library's own state whole, the ES context's
// items it passes through as they were; glPopAttrib puts back those of `mask`.
struct AttribFrame {
    GLbitfield mask = 0;
    float colour[4];
    GLenum matrixMode;
    GLint activeUnit;
    TextureUnit units[kUnits];
    GLboolean blend, depthTest, cullFace, scissorTest;
    GLint blendFactors[4];  // source and destination colour, source and destination alpha
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    GLint depthFunc;
    GLfloat clearDepth;
    GLboolean depthMask;
    GLint cullMode, frontFace;
};

struct State {
    GLenum matrixMode = GL_MODELVIEW;
    Matrix modelview = identityMatrix();
    Matrix projection = identityMatrix();
    // Pushed matrices below the current ones (the current one is not in them).
    std::vector<Matrix> modelviewStack, projectionStack;
    std::vector<AttribFrame> attribStack;

    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLenum primitive = kNoPrimitive;
    std::vector<Vertex> vertices;

    ClientArray vertexArray;
    ClientArray texCoordArray;

    TextureUnit units[kUnits];
    int activeUnit = 0;
    std::unordered_map<GLuint, TextureObject> textures;
    GLint unpackAlignment = 4;
    GLint packAlignment = 4;

    // The drawing program, made at the first draw.
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint mvpLocation = -1;
    // Per unit (arrays of kUnits), by the uniforms' names in Draw.cpp.
    GLint envLocation = -1;
    GLint textureAlphaLocation = -1;
    GLint sizeLocation = -1;
    GLint wrapLocation = -1;
    GLint linearLocation = -1;
    GLint constantLocation = -1;
    GLint combineLocation = -1;
    GLint sourceRgbLocation = -1;
    GLint operandRgbLocation = -1;
    GLint sourceAlphaLocation = -1;
    GLint operandAlphaLocation = -1;
    GLint samplerLocation[kUnits] = {-1, -1};
    bool indexUint = false;  // the ES context takes 32-bit indices

    std::string renderer;
    std::vector<uint8_t> scratch;
};

constexpr int kMatrixStackDepth = 32;  // Mesa's, for both stacks
constexpr int kAttribStackDepth = 16;

State& state();
Matrix& currentMatrix();
TextureUnit& activeUnit();
// Draws vertices[0..count) of state().vertices' layout from `vertices` as
// `mode`, with `indices` (16- or 32-bit per `indexType`, or null for
// DrawArrays order), under the current matrices, colour and texture state.
void draw(GLenum mode, const Vertex* vertices, size_t vertexCount, const void* indices, GLenum indexType,
          GLsizei indexCount);
// Whether the ES context draws GL_UNSIGNED_INT indices.
bool takesUintIndices();

}  // namespace vgl
