#pragma once
// The kinds of layer a show declares: one row each, read by the reader (the
// statement that declares one, its name in messages) and by Show (the layer
// it builds).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "show/ShowModel.h"

class Layer;

struct LayerKindRow {
    LayerKind kind;
    const char* statement;  // declares one: "sprite NAME"
    const char* noun;       // in messages: "volume layer 'music' has no texture"
    std::unique_ptr<Layer> (*make)();
};

extern const LayerKindRow kLayerKinds[];
extern const size_t kLayerKindCount;

const LayerKindRow& layerKindRow(LayerKind kind);

// The bit of a kind in LayerPropertyRow::kinds.
constexpr uint32_t kindBit(LayerKind kind) { return 1u << static_cast<uint32_t>(kind); }
