/*
 * Reads GL state into a record, names the differences between two such records, and brackets a
 * layer's drawing with a save and a restore. The two halves are independent: the save and restore
 * use GL's own stacks and never touch a RendererState. Everything here needs a current context
 * except the comparison, which works on the records alone.
 */
#include "layers/RendererState.h"

#include <GL/gl.h>

#include <cstring>

namespace {

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// What the layers may change: colour and texture coordinate, enables, blend,
// depth, culling, texture bindings and environments of every unit, matrices.
constexpr GLbitfield kLayerAttributes = GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                                        GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT;

}  // namespace

RendererState readRendererState() {
    RendererState state;
    glGetFloatv(GL_CURRENT_COLOR, state.colour);
    // GL returns the coordinates of the active unit, so this is read before the loop below
    // switches units.
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, state.texCoord);
    state.blendEnabled = glIsEnabled(GL_BLEND);
    state.blendSource = integer(GL_BLEND_SRC_RGB);
    state.blendDestination = integer(GL_BLEND_DST_RGB);
    state.blendSourceAlpha = integer(GL_BLEND_SRC_ALPHA);
    state.blendDestinationAlpha = integer(GL_BLEND_DST_ALPHA);
    state.blendEquation = integer(GL_BLEND_EQUATION);
    state.depthTest = glIsEnabled(GL_DEPTH_TEST);
    state.depthMask = integer(GL_DEPTH_WRITEMASK);
    state.depthFunc = integer(GL_DEPTH_FUNC);
    state.cullFace = glIsEnabled(GL_CULL_FACE);
    state.cullMode = integer(GL_CULL_FACE_MODE);
    state.frontFace = integer(GL_FRONT_FACE);
    // Kept before the loop changes it, both as a value to report and to put the caller's unit back
    // afterwards.
    state.activeUnit = integer(GL_ACTIVE_TEXTURE);
    for (int unit = 0; unit < 2; ++unit) {
        // Enables, bindings and environments belong to a unit, and the queries see only the active
        // one.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        state.texturing[unit] = glIsEnabled(GL_TEXTURE_2D);
        state.binding[unit] = integer(GL_TEXTURE_BINDING_2D);
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        state.envMode[unit] = env;
    }
    glActiveTexture(static_cast<GLenum>(state.activeUnit));
    state.matrixMode = integer(GL_MATRIX_MODE);
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection);
    return state;
}

std::string rendererStateDifferences(const RendererState& a, const RendererState& b) {
    std::string list;
    auto item = [&](bool differs, const char* name) {
        // The separator goes in only once something is listed, giving for example "colour,
        // culling".
        if (differs) list += std::string(list.empty() ? "" : ", ") + name;
    };
    // Compares bits, with no tolerance: the smallest rounding difference counts, and so does 0.0
    // against -0.0.
    auto floats = [](const float* x, const float* y, int n) { return std::memcmp(x, y, sizeof(float) * n) != 0; };
    item(floats(a.colour, b.colour, 4), "colour");
    item(floats(a.texCoord, b.texCoord, 4), "texture coordinate");
    item(a.blendEnabled != b.blendEnabled, "blending");
    item(a.blendSource != b.blendSource || a.blendDestination != b.blendDestination ||
             a.blendSourceAlpha != b.blendSourceAlpha || a.blendDestinationAlpha != b.blendDestinationAlpha,
         "blend function");
    item(a.blendEquation != b.blendEquation, "blend equation");
    item(a.depthTest != b.depthTest, "depth test");
    item(a.depthMask != b.depthMask, "depth writes");
    item(a.depthFunc != b.depthFunc, "depth function");
    item(a.cullFace != b.cullFace || a.cullMode != b.cullMode || a.frontFace != b.frontFace, "culling");
    item(a.activeUnit != b.activeUnit, "active texture unit");
    item(a.texturing[0] != b.texturing[0] || a.texturing[1] != b.texturing[1], "texturing");
    item(a.binding[0] != b.binding[0] || a.binding[1] != b.binding[1], "texture binding");
    item(a.envMode[0] != b.envMode[0] || a.envMode[1] != b.envMode[1], "texture environment");
    item(a.matrixMode != b.matrixMode, "matrix mode");
    item(floats(a.modelView, b.modelView, 16), "model-view matrix");
    item(floats(a.projection, b.projection, 16), "projection matrix");
    return list;
}

void saveRendererState() {
    // Pushed before the matrix mode is changed, because GL_TRANSFORM_BIT stores the mode the
    // caller had.
    glPushAttrib(kLayerAttributes);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void restoreRendererState() {
    // The draw may have left another matrix mode selected, and glPopMatrix acts on the current
    // one. The attributes are popped last, so that the caller's mode replaces the one set here.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
