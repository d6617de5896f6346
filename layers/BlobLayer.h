#pragma once
// The morphing blob, placed by an x and a y track 4 units in front of the
// camera and tilted slowly by two sine wobbles. The y track may run on a short
// loop of its own (a bounce).
#include <cstdint>

#include "anim/TrackRef.h"
#include "layers/BlobMesh.h"
#include "layers/Layer.h"

class Texture;

class BlobLayer : public Layer {
public:
    // A 64 x 64 mesh morphing every 400 ms.
    BlobLayer();

    void draw(int32_t time) override;
    // Runs the mesh's morph schedule as drawing would: the shapes it morphs
    // between depend on the frames that led to now.
    void advanceDraw(int32_t time) override;

    TrackRef xTrack{0.0f};
    TrackRef yTrack{0.0f};
    int32_t yLoopStart = 0;   // added to the looped time
    int32_t yLoopLength = 0;  // 0: the y track sees the layer's time
    Texture* texture = nullptr;  // not owned; null keeps whatever is bound
    BlobMesh mesh;
};
