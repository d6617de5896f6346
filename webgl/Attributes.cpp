// glPushAttrib/glPopAttrib for the groups the layers save: the library's own
// items copied, the ES context's passed-through items read back and set again.
#include <algorithm>

#include "webgl/GL11.h"
#include "webgl/Gles2.h"
#include "webgl/State.h"

using namespace vgl;

namespace {

// The groups PopAttrib can restore. PushAttrib refuses other bits, so a group added here also
// needs its items in AttribFrame and a branch in PopAttrib.
constexpr GLbitfield kGroups = GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                               GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT;

void setCap(GLenum cap, GLboolean on) {
    if (on) es::Enable(cap);
    else es::Disable(cap);
}

}  // namespace

extern "C" {

// Saves every item whatever the mask says. The mask is only stored, and PopAttrib picks by it what
// goes back.
void VGL_NAME(PushAttrib)(GLbitfield mask) {
    const char* call = "glPushAttrib";
    if (mask & ~kGroups) unsupported(call, "attribute bits " + hexName(mask & ~kGroups));
    State& s = state();
    if (s.attribStack.size() >= static_cast<size_t>(kAttribStackDepth))
        unsupported(call, "more than " + std::to_string(kAttribStackDepth) + " groups pushed");
    AttribFrame f;
    f.mask = mask;
    std::copy(s.colour, s.colour + 4, f.colour);
    f.matrixMode = s.matrixMode;
    f.activeUnit = s.activeUnit;
    // Whole units are copied, though their parts belong to different groups: the coordinate to
    // GL_CURRENT_BIT, the texturing flag to GL_ENABLE_BIT or GL_TEXTURE_BIT, the rest to
    // GL_TEXTURE_BIT. PopAttrib separates them.
    std::copy(s.units, s.units + kUnits, f.units);
    f.blend = es::IsEnabled(GL_BLEND);
    f.depthTest = es::IsEnabled(GL_DEPTH_TEST);
    f.cullFace = es::IsEnabled(GL_CULL_FACE);
    f.scissorTest = es::IsEnabled(GL_SCISSOR_TEST);
    // Colour and alpha factors are read separately, in the order BlendFuncSeparate takes them
    // back.
    es::GetIntegerv(GL_BLEND_SRC_RGB, &f.blendFactors[0]);
    es::GetIntegerv(GL_BLEND_DST_RGB, &f.blendFactors[1]);
    es::GetIntegerv(GL_BLEND_SRC_ALPHA, &f.blendFactors[2]);
    es::GetIntegerv(GL_BLEND_DST_ALPHA, &f.blendFactors[3]);
    es::GetFloatv(GL_COLOR_CLEAR_VALUE, f.clearColour);
    es::GetBooleanv(GL_COLOR_WRITEMASK, f.colourMask);
    es::GetIntegerv(GL_DEPTH_FUNC, &f.depthFunc);
    es::GetFloatv(GL_DEPTH_CLEAR_VALUE, &f.clearDepth);
    es::GetBooleanv(GL_DEPTH_WRITEMASK, &f.depthMask);
    es::GetIntegerv(GL_CULL_FACE_MODE, &f.cullMode);
    es::GetIntegerv(GL_FRONT_FACE, &f.frontFace);
    s.attribStack.push_back(f);
}

void VGL_NAME(PopAttrib)(void) {
    State& s = state();
    if (s.attribStack.empty()) unsupported("glPopAttrib", "nothing pushed");
    // A copy, not a reference, because pop_back destroys the element.
    const AttribFrame f = s.attribStack.back();
    s.attribStack.pop_back();
    const GLbitfield m = f.mask;
    if (m & GL_CURRENT_BIT) {
        std::copy(f.colour, f.colour + 4, s.colour);
        for (int u = 0; u < kUnits; ++u) std::copy(f.units[u].texCoord, f.units[u].texCoord + 4, s.units[u].texCoord);
    }
    // A switch belongs to GL_ENABLE_BIT and to its own group, and either bit restores it. A push
    // of GL_DEPTH_BUFFER_BIT alone brings back the depth test and leaves blending as it is now.
    if (m & (GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT)) setCap(GL_BLEND, f.blend);
    if (m & (GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT)) setCap(GL_DEPTH_TEST, f.depthTest);
    if (m & (GL_ENABLE_BIT | GL_POLYGON_BIT)) setCap(GL_CULL_FACE, f.cullFace);
    // GL_SCISSOR_BIT is not in kGroups, so only the enable group covers this one.
    if (m & GL_ENABLE_BIT) setCap(GL_SCISSOR_TEST, f.scissorTest);
    if (m & (GL_ENABLE_BIT | GL_TEXTURE_BIT))
        for (int u = 0; u < kUnits; ++u) s.units[u].texturing = f.units[u].texturing;
    if (m & GL_COLOR_BUFFER_BIT) {
        // The library sets no blend equation: it stays the ES context's.
        es::BlendFuncSeparate(static_cast<GLenum>(f.blendFactors[0]), static_cast<GLenum>(f.blendFactors[1]),
                              static_cast<GLenum>(f.blendFactors[2]), static_cast<GLenum>(f.blendFactors[3]));
        es::ClearColor(f.clearColour[0], f.clearColour[1], f.clearColour[2], f.clearColour[3]);
        es::ColorMask(f.colourMask[0], f.colourMask[1], f.colourMask[2], f.colourMask[3]);
    }
    if (m & GL_DEPTH_BUFFER_BIT) {
        es::DepthFunc(static_cast<GLenum>(f.depthFunc));
        es::ClearDepthf(f.clearDepth);
        es::DepthMask(f.depthMask);
    }
    if (m & GL_POLYGON_BIT) {
        es::CullFace(static_cast<GLenum>(f.cullMode));
        es::FrontFace(static_cast<GLenum>(f.frontFace));
    }
    if (m & GL_TEXTURE_BIT) {
        // Every unit's binding and environment, then the active unit. A
        // texture object's own parameters are not saved: no layer changes
        // them while its state is pushed.
        for (int u = 0; u < kUnits; ++u) {
            // The assignment below overwrites the whole unit, so the two parts already settled
            // above are set aside and put back. With GL_TEXTURE_BIT alone, a coordinate set since
            // the push therefore survives.
            const float coordinate[4] = {s.units[u].texCoord[0], s.units[u].texCoord[1], s.units[u].texCoord[2],
                                         s.units[u].texCoord[3]};
            const bool texturing = s.units[u].texturing;
            s.units[u] = f.units[u];
            std::copy(coordinate, coordinate + 4, s.units[u].texCoord);
            s.units[u].texturing = texturing;
            es::ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
            es::BindTexture(GL_TEXTURE_2D, f.units[u].boundTexture);
            // Gives the bound name an entry if it has none; an existing entry keeps its contents.
            // unitTexture() takes a name without an entry as no texture.
            s.textures.try_emplace(f.units[u].boundTexture);
        }
        // The loop leaves the last unit active in the ES context, so the saved one is selected
        // after it, in the state and the context alike.
        s.activeUnit = f.activeUnit;
        es::ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + s.activeUnit));
    }
    if (m & GL_TRANSFORM_BIT) s.matrixMode = f.matrixMode;
}

}  // extern "C"
