#include "texgen/GenLayer.h"

#include <cstddef>

GenLayer::GenLayer(int32_t width, int32_t height)
    : width(width), height(height), data(new float[static_cast<size_t>(width) * static_cast<size_t>(height)]) {}

void GenLayer::release() {
    if (!data) return;
    delete[] data;
    data = nullptr;
    width = 0;
    height = 0;
}
