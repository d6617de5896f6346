#pragma once
// The morphing blob, placed by an x and a y track 4 units in front of the
// camera and tilted slowly by two sine wobbles; scaled, turned about the
// view axis and tinted by tracks. The y track may run on a short loop of its
// own (a bounce). It leaves the renderer as it found it (RendererState.h).
#include <cstdint>

#include "anim/TrackRef.h"
#include "layers/BlobMesh.h"
#include "layers/Layer.h"

class Texture;

class BlobLayer : public Layer {
public:
    // A 64 x 64 mesh morphing every 400 ms.
    BlobLayer();

    // The period of one morph, ms (at least 1).
    void setMorphPeriod(int32_t ms);
    // Steady: the shape depends on the draw time alone (BlobMesh::steadyShape),
    // not on the frames drawn before; off (the default), the schedule of
    // BlobMesh::update follows the frames.
    void setSteady(bool on) { steady = on; }

    void draw(int32_t time) override;
    // The blob's transform at a time, multiplied onto the current matrix
    // (draw starts it from the identity): position, turn, wobbles, scale.
    void place(int32_t time);
    // Runs the mesh's morph schedule as drawing would: the shapes it morphs
    // between depend on the frames that led to now.
    void advanceDraw(int32_t time) override;

    TrackRef xTrack{0.0f};
    TrackRef yTrack{0.0f};
    int32_t yLoopStart = 0;   // added to the looped time
    int32_t yLoopLength = 0;  // 0: the y track sees the layer's time
    TrackRef scale{1.0f};
    TrackRef rotation{0.0f};  // degrees about the view axis, counter-clockwise
    TrackRef red{1.0f};       // the colour the texture is multiplied by
    TrackRef green{1.0f};
    TrackRef blue{1.0f};
    Texture* texture = nullptr;  // not owned; null draws the blob flat in its colour
    bool steady = false;
    BlobMesh mesh;
};
