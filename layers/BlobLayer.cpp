/*
 * Positions and tilts the blob, then lets the mesh morph and draw under that matrix; advanceDraw
 * moves only the morph schedule on.
 */
#include "layers/BlobLayer.h"

#include <GL/gl.h>

#include <cmath>

#include "image/Texture.h"

BlobLayer::BlobLayer() { mesh.init(64, 64, 400); }

void BlobLayer::draw(int32_t time) {
    if (texture) texture->bind();
    glLoadIdentity();
    // The remainder keeps the sign of time, as C++'s % does.
    const int32_t yTime = yLoopLength == 0 ? time : time % yLoopLength + yLoopStart;
    // With yLoopLength 500 and yLoopStart 100, time 1250 reads the track at 350.
    const float y = yTrack.valueAt(yTime);
    const float x = xTrack.valueAt(time);
    glTranslatef(x, y, -4.0f);
    const float t = static_cast<float>(time);
    glRotatef(std::sin(t * 0.0005f) * -10.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(std::sin(t * 0.000046860358f) * 10.0f, 0.0f, 1.0f, 0.0f);
    mesh.update(time);
}

void BlobLayer::advanceDraw(int32_t time) { mesh.schedule(time); }
