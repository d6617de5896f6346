#include "texgen/GenLayerPool.h"

#include <algorithm>

void GenLayerPool::clear() {
    for (int32_t i = 0; i < count; ++i) {
        delete layers[i];
        layers[i] = nullptr;
    }
    count = 0;
}

void GenLayerPool::ensureCount(int32_t n) {
    n = std::min(n, capacity);
    while (count < n) {
        GenLayer* layer = new GenLayer(width, height);
        // Cleared so that a program reading a layer before writing it is
        // still deterministic.
        std::fill(layer->data, layer->data + layer->valueCount(), 0.0f);
        layers[count++] = layer;
    }
}
