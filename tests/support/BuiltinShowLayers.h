#pragma once
// The built-in show's layers by their names in shows/velta.show, as the
// scene plays them now (a reset builds them again): for tests that follow
// the show's timeline.
#include "app/Demo.h"
#include "layers/BlobLayer.h"
#include "layers/LayerStack.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"

class BuiltinShowLayers {
protected:
    // `demo` may be a member not constructed yet: it is only used later.
    explicit BuiltinShowLayers(Demo& demo) : scene_(demo) {}

    LayerStack& rootStack() { return scene_.show->stack(); }
    SpriteLayer& screenSpriteA() { return *scene_.show->sprite("screenA"); }
    SpriteLayer& screenSpriteB() { return *scene_.show->sprite("screenB"); }
    SpriteLayer& pictureSprite() { return *scene_.show->sprite("pictures"); }
    SpriteLayer& introSprite() { return *scene_.show->sprite("intro"); }
    VolumeLayer& musicVolume() { return *scene_.show->volume("music"); }
    // The blob once it has entered the scene (at 10200); null before.
    BlobLayer* blobLayer() {
        BlobLayer* blob = scene_.show->blob("blob");
        for (int32_t i = 0; i < rootStack().slotCount; ++i)
            if (rootStack().slots[i].layer == blob) return blob;
        return nullptr;
    }
    int32_t blobStartTime() { return scene_.show->blob("blob")->startTime; }

private:
    Demo& scene_;
};
