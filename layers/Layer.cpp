#include "layers/Layer.h"

#include <climits>
#include <cmath>

#include "compat/Picture.h"

namespace {

// Truncation toward zero; values beyond the int range (or NaN) would be
// undefined to convert, so they saturate (NaN gives 0).
int truncateToInt(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483648.0f) {
        return INT_MAX;
    }
    if (v < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Two's-complement wrap of a wider result to 32 bits.
int32_t wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace

Layer::Layer() = default;

int32_t Layer::localTime(int32_t time) const {
    int32_t local = wrap32(static_cast<int64_t>(time) - startTime);
    if (loopLength != 0) {
        // Remainder toward zero: negative local times stay negative.
        local = static_cast<int32_t>(static_cast<int64_t>(local) % loopLength);
    }
    return local;
}

int32_t Layer::drawTime(int32_t time) const {
    // The 32-bit product of local time and speed, wrapped, never overflowing.
    return wrap32(static_cast<int64_t>(localTime(time)) * speed) / 1000;
}

void Layer::render(int32_t time) {
    const int32_t local = localTime(time);
    // In picture units: the stand-in puts them where the picture lies.
    drawnWidth = truncateToInt(viewWidth.valueAt(local));
    drawnHeight = truncateToInt(viewHeight.valueAt(local));
    compatViewport(truncateToInt(viewX.valueAt(local)), truncateToInt(viewY.valueAt(local)), drawnWidth, drawnHeight);
    draw(drawTime(time));
}
