#include "layers/SpriteLayer.h"

#include <GL/gl.h>

#include "image/Texture.h"

void SpriteLayer::setTextureRect(float left, float top, float width, float height, float textureWidth,
                                 float textureHeight) {
    const float rw = 1.0f / textureWidth;
    const float rh = 1.0f / textureHeight;
    textureLeft = left * rw;
    textureTop = top * rh;
    textureRight = left * rw + width * rw;
    textureBottom = top * rh + height * rh;
}

void SpriteLayer::setBlend(bool enabled, uint32_t source, uint32_t destination) {
    blend = enabled;
    sourceFactor = source;
    destinationFactor = destination;
}

namespace {

// Blend factors that take nothing of a source whose alpha is 0.
bool dropsTransparentSource(uint32_t factor) {
    return factor == GL_ZERO || factor == GL_SRC_ALPHA || factor == GL_SRC_ALPHA_SATURATE;
}

// Blend factors that keep the whole destination under a source whose alpha is 0.
bool keepsDestinationUnderTransparentSource(uint32_t factor) {
    return factor == GL_ONE || factor == GL_ONE_MINUS_SRC_ALPHA;
}

// What else could let a fragment leave a mark although its colour blends
// away: a stencil test (its operations write), a logical operation (it
// replaces blending) or a blend equation other than the sum. The show sets
// none of them; asking keeps the skip honest wherever a sprite is drawn.
bool onlyBlendingWrites() {
    if (glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_COLOR_LOGIC_OP)) return false;
    GLint equation = GL_FUNC_ADD;
    glGetIntegerv(GL_BLEND_EQUATION, &equation);
    return equation == GL_FUNC_ADD;
}

}  // namespace

bool SpriteLayer::invisibleAt(float opacity) const {
    return blend && opacity <= 0.0f && dropsTransparentSource(sourceFactor) &&
           keepsDestinationUnderTransparentSource(destinationFactor);
}

void SpriteLayer::draw(int32_t time) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x.valueAt(time), y.valueAt(time), -1.0f);
    const float s = scale.valueAt(time);
    glScalef(s, s, 0.0f);
    glRotatef(rotation.valueAt(time), 0.0f, 0.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Sprites never hide what is drawn after them.
    glDepthMask(GL_FALSE);
    if (texture) texture->bind();
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(sourceFactor, destinationFactor);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float opacity = alpha.valueAt(time);
    glColor4f(1.0f, 1.0f, 1.0f, opacity);
    if (invisibleAt(opacity) && onlyBlendingWrites()) {
        // Every state change above stays, so later layers meet the same
        // state; the texture coordinate too, as the strip would leave it.
        glTexCoord2f(textureRight, textureBottom);
    } else {
        drawQuad();
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void SpriteLayer::drawQuad() const {
    // Top-left, bottom-left, top-right, bottom-right: counter-clockwise, so
    // the quad faces the viewer with back faces culled.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(textureLeft, textureTop);
    glVertex2f(quadLeft, quadTop);
    glTexCoord2f(textureLeft, textureBottom);
    glVertex2f(quadLeft, quadBottom);
    glTexCoord2f(textureRight, textureTop);
    glVertex2f(quadRight, quadTop);
    glTexCoord2f(textureRight, textureBottom);
    glVertex2f(quadRight, quadBottom);
    glEnd();
}
