/*
 * Ties each property name to the layer kinds that have it, its starting value and a function that
 * finds its track inside a concrete layer. A property is passed around as its row's index:
 * findLayerProperty gives the index out, and Show uses it to reach the track. The row's mask is
 * what makes the casts in its track function valid, so it has to be tested before that function is
 * called.
 */
#include "show/LayerProperties.h"

#include "layers/BlobLayer.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"
#include "show/LayerKinds.h"

namespace {

constexpr uint32_t kSprite = kindBit(LayerKind::Sprite);
constexpr uint32_t kBlob = kindBit(LayerKind::Blob);
constexpr uint32_t kVolume = kindBit(LayerKind::Volume);

// Unchecked casts, valid only on a layer of a kind in the row's mask.
SpriteLayer& sprite(Layer& layer) { return static_cast<SpriteLayer&>(layer); }
BlobLayer& blob(Layer& layer) { return static_cast<BlobLayer&>(layer); }
// Rows shared by sprites and blobs ask this and take whatever is not a sprite for a blob, so a
// third kind in such a mask needs a branch of its own.
bool isSprite(Layer& layer) { return dynamic_cast<SpriteLayer*>(&layer) != nullptr; }

}  // namespace

const LayerPropertyRow kLayerProperties[] = {
    {"scale", kSprite | kBlob, 1.0f, [](Layer& l) { return isSprite(l) ? &sprite(l).scale : &blob(l).scale; },
     "size; a sprite's 1 fills the window"},
    {"rotation", kSprite | kBlob, 0.0f,
     [](Layer& l) { return isSprite(l) ? &sprite(l).rotation : &blob(l).rotation; },
     "degrees, counter-clockwise, about the axis through the screen"},
    {"alpha", kSprite, 1.0f, [](Layer& l) { return &sprite(l).alpha; }, "opacity, with blend=on"},
    {"x", kSprite | kBlob, 0.0f,
     [](Layer& l) { return isSprite(l) ? &sprite(l).x : &blob(l).xTrack; },
     "across, + right: a sprite's 1 is half the window; a blob's 4 puts its centre on the edge"},
    {"y", kSprite | kBlob, 0.0f,
     [](Layer& l) { return isSprite(l) ? &sprite(l).y : &blob(l).yTrack; },
     "up: a sprite's 1 is half the window; a blob's 4 puts its centre on the edge"},
    {"red", kSprite | kBlob, 1.0f, [](Layer& l) { return isSprite(l) ? &sprite(l).red : &blob(l).red; },
     "the colour's red, 0 to 1, times the texture's"},
    {"green", kSprite | kBlob, 1.0f, [](Layer& l) { return isSprite(l) ? &sprite(l).green : &blob(l).green; },
     "the colour's green, 0 to 1, times the texture's"},
    {"blue", kSprite | kBlob, 1.0f, [](Layer& l) { return isSprite(l) ? &sprite(l).blue : &blob(l).blue; },
     "the colour's blue, 0 to 1, times the texture's"},
    {"xscale", kSprite, 1.0f, [](Layer& l) { return &sprite(l).xscale; }, "width along the sprite's own axis, times scale"},
    {"yscale", kSprite, 1.0f, [](Layer& l) { return &sprite(l).yscale; }, "height along the sprite's own axis, times scale"},
    {"volume", kVolume, 1.0f, [](Layer& l) { return &static_cast<VolumeLayer&>(l).volume; },
     "the music's volume, 0 silent to 1 full, while in a slot"},
};
const size_t kLayerPropertyCount = sizeof kLayerProperties / sizeof kLayerProperties[0];

// Name and kind must both match in the same row. "alpha" gives 2 for a sprite but -1 for a blob,
// whose bit that row lacks.
int32_t findLayerProperty(std::string_view name, LayerKind kind) {
    for (size_t i = 0; i < kLayerPropertyCount; ++i)
        if (name == kLayerProperties[i].name && (kLayerProperties[i].kinds & kindBit(kind)))
            return static_cast<int32_t>(i);
    return -1;
}

// For a blob this gives "scale, rotation, x, y, red, green, blue".
std::string layerPropertiesOf(LayerKind kind) {
    std::string list;
    for (size_t i = 0; i < kLayerPropertyCount; ++i)
        if (kLayerProperties[i].kinds & kindBit(kind)) list += std::string(list.empty() ? "" : ", ") + kLayerProperties[i].name;
    return list;
}
