/*
 * Keeps one row per layer kind and finds a kind's row by using its enum value as the index, so the
 * rows and the enum must change together.
 */
#include "show/LayerKinds.h"

#include "layers/BlobLayer.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"

namespace {
template <typename T>
std::unique_ptr<Layer> make() {
    return std::make_unique<T>();
}
}  // namespace

// In LayerKind's order.
const LayerKindRow kLayerKinds[] = {
    {LayerKind::Sprite, "sprite", "sprite", make<SpriteLayer>},
    {LayerKind::Blob, "blob", "blob", make<BlobLayer>},
    {LayerKind::Volume, "volume", "volume layer", make<VolumeLayer>},
};
const size_t kLayerKindCount = sizeof kLayerKinds / sizeof kLayerKinds[0];

// Volume, value 2, takes the third row.
const LayerKindRow& layerKindRow(LayerKind kind) { return kLayerKinds[static_cast<size_t>(kind)]; }
