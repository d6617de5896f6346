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
    glColor4f(1.0f, 1.0f, 1.0f, alpha.valueAt(time));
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
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}
