#pragma once
// The working set of one program run: up to 256 layers of one size, one for
// every value of a layer operand byte.
#include <cstdint>

#include "texgen/GenLayer.h"

class GenLayerPool {
public:
    static constexpr int32_t capacity = 256;

    GenLayerPool() = default;
    ~GenLayerPool() { clear(); }
    GenLayerPool(const GenLayerPool&) = delete;
    GenLayerPool& operator=(const GenLayerPool&) = delete;

    // Destroys every layer; width and height stay.
    void clear();
    // Adds layers of the pool's size until there are n (at most capacity).
    // New layers start at 0. Never removes layers.
    void ensureCount(int32_t n);

    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    GenLayer* layers[capacity] = {};
};
