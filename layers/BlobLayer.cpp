/*
 * Draws the blob mesh from tracks sampled at the draw time, between a save and a restore of the GL
 * state. A steady blob gets its shape from the time alone; otherwise the mesh's schedule moves on
 * with each call, in draw or advanceDraw.
 */
#include "layers/BlobLayer.h"

#include <GL/gl.h>

#include <cmath>

#include "image/Texture.h"
#include "layers/RendererState.h"

BlobLayer::BlobLayer() { mesh.init(64, 64, 400); }

void BlobLayer::setMorphPeriod(int32_t ms) { mesh.period = ms < 1 ? 1 : ms; }

void BlobLayer::draw(int32_t time) {
    saveRendererState();
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        texture->bind();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glColor4f(red.valueAt(time), green.valueAt(time), blue.valueAt(time), 1.0f);
    glLoadIdentity();
    place(time);
    if (steady) {
        ShapeParams from, to;
        const float factor = mesh.steadyShape(time, from, to);
        mesh.morph(from, to, factor);
    } else {
        mesh.update(time);
    }
    restoreRendererState();
}

void BlobLayer::place(int32_t time) {
    // The remainder keeps the sign of time, as C++'s % does.
    const int32_t yTime = yLoopLength == 0 ? time : time % yLoopLength + yLoopStart;
    // With yLoopLength 1000 and yLoopStart 200, time 2300 reads the y track at 500, while x still
    // reads 2300.
    const float y = yTrack.valueAt(yTime);
    const float x = xTrack.valueAt(time);
    // GL applies the last transform to the vertices first, so scaling and turning happen about the
    // blob's own centre before it is moved.
    glTranslatef(x, y, -4.0f);
    const float turn = rotation.valueAt(time);
    if (turn != 0.0f) glRotatef(turn, 0.0f, 0.0f, 1.0f);
    const float t = static_cast<float>(time);
    glRotatef(std::sin(t * 0.0005f) * -10.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(std::sin(t * 0.000046860358f) * 10.0f, 0.0f, 1.0f, 0.0f);
    const float s = scale.valueAt(time);
    if (s != 1.0f) glScalef(s, s, s);
}

void BlobLayer::advanceDraw(int32_t time) {
    // A steady blob keeps nothing between frames.
    if (!steady) mesh.schedule(time);
}
