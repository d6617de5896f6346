#pragma once
// Small helpers for generator tests: layers filled from a function.
#include <cstdint>
#include <functional>
#include <memory>

#include "texgen/GenLayer.h"

inline std::unique_ptr<GenLayer> makeLayer(int32_t w, int32_t h, const std::function<float(int32_t, int32_t)>& f) {
    auto layer = std::make_unique<GenLayer>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) layer->data[x + y * w] = f(x, y);
    return layer;
}

inline std::unique_ptr<GenLayer> makeConstant(int32_t w, int32_t h, float v) {
    return makeLayer(w, h, [v](int32_t, int32_t) { return v; });
}

// Small whole numbers with no pattern of period 2 or 4 in either direction,
// so that sums stay exact and shifts and wraps show.
inline float patternValue(int32_t x, int32_t y) { return static_cast<float>((x * 7 + y * 13 + x * y) % 17); }
