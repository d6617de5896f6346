#pragma once
// What a show can animate: one row per property of a layer. The reader takes
// its names (keys, sine, wave, set's operands), Show the track it drives and
// the value each layer starts with, velta --print-language lists it, and the
// tests hold docs/show-language.md and the fuzz dictionary to it. A new
// property is a row here and its drawing in the layer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "show/ShowModel.h"

class Layer;
class TrackRef;

struct LayerPropertyRow {
    const char* name;     // as written: keys title.alpha ..., set title alpha=1
    uint32_t kinds;       // kindBit() of each layer kind that has it
    float initial;        // every layer of those kinds starts with this constant
    TrackRef* (*track)(Layer& layer);  // the track it drives, on a layer of one of its kinds
    const char* meaning;  // one line, for the listing
};

extern const LayerPropertyRow kLayerProperties[];
extern const size_t kLayerPropertyCount;

// The row index of `name` that `kind` has, or -1.
int32_t findLayerProperty(std::string_view name, LayerKind kind);

// "scale, rotation, alpha, x, y": the properties a kind has, in table order.
std::string layerPropertiesOf(LayerKind kind);
