#include "layers/SpriteLayer.h"

#include <GL/gl.h>

#include <cmath>

#include "image/Texture.h"
#include "layers/RendererState.h"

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
    weigh = BlendWeigh::None;
}

void SpriteLayer::setBlendMode(BlendMode mode) {
    const BlendModeRow& row = blendModeRow(mode);
    blend = row.blend;
    sourceFactor = row.source;
    destinationFactor = row.destination;
    weigh = row.weigh;
}

void SpriteLayer::pictureExtent(float viewWidth, float viewHeight, float& halfWidth, float& halfHeight) const {
    halfWidth = halfHeight = 1.0f;
    float width = std::fabs(textureRight - textureLeft);
    float height = std::fabs(textureBottom - textureTop);
    if (texture && texture->width > 0 && texture->height > 0) {
        width *= static_cast<float>(texture->width);
        height *= static_cast<float>(texture->height);
    }
    if (!(width > 0.0f) || !(height > 0.0f) || !(viewWidth > 0.0f) || !(viewHeight > 0.0f)) return;
    const float picture = width / height;
    const float view = viewWidth / viewHeight;
    if (picture >= view) halfHeight = view / picture;
    else halfWidth = picture / view;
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
    saveRendererState();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x.valueAt(time), y.valueAt(time), -1.0f);
    const float s = scale.valueAt(time);
    glScalef(s, s, 0.0f);
    glRotatef(rotation.valueAt(time), 0.0f, 0.0f, 1.0f);
    // The per-axis scales and the picture's proportions act along the
    // quad's own axes, before it is turned.
    float sx = xscale.valueAt(time), sy = yscale.valueAt(time);
    if (pictureAspect) {
        float halfWidth = 1.0f, halfHeight = 1.0f;
        pictureExtent(static_cast<float>(drawnWidth), static_cast<float>(drawnHeight), halfWidth, halfHeight);
        sx *= halfWidth;
        sy *= halfHeight;
    }
    if (sx != 1.0f || sy != 1.0f) glScalef(sx, sy, 1.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // Sprites never hide what is drawn after them.
    glDepthMask(GL_FALSE);
    // Without a texture the quad is flat, never textured with what another
    // layer bound.
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        texture->bind();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(sourceFactor, destinationFactor);
    } else {
        glDisable(GL_BLEND);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float opacity = alpha.valueAt(time);
    const float r = red.valueAt(time), g = green.valueAt(time), b = blue.valueAt(time);
    if (blend && weigh != BlendWeigh::None) {
        drawWeighed(r, g, b, opacity);
    } else {
        glColor4f(r, g, b, opacity);
        // A quad that cannot change a pixel is not rasterized.
        if (!(invisibleAt(opacity) && onlyBlendingWrites())) drawQuad();
    }
    restoreRendererState();
}

void SpriteLayer::drawWeighed(float r, float g, float b, float opacity) const {
    // Without a texture the colour is all there is: weighed here.
    if (!texture) {
        const float a = opacity;
        if (weigh == BlendWeigh::TowardWhite) glColor4f(r * a + 1.0f - a, g * a + 1.0f - a, b * a + 1.0f - a, a);
        else glColor4f(r * a, g * a, b * a, a);
        drawQuad();
        return;
    }
    // With one, the fragment's alpha includes the texture's: a second unit
    // weighs the first one's result by it. It samples the same texture (a
    // unit works only with one) and uses none of it.
    glColor4f(r, g, b, opacity);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->name));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    if (weigh == BlendWeigh::TowardWhite) {
        // previous * alpha + white * (1 - alpha)
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    } else {
        // previous * alpha
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    drawQuad();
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
