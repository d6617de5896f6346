/*
 * Draws a string one byte at a time: Text() zeroes the layer, then passes each byte to
 * rasterizeGlyph(), which reports pixels through plotCoverage() and moves the pen. The layer
 * travels as the callback's untyped context, so plotCoverage() must be given a GenLayer.
 */
#include "texgen/TextOp.h"

#include <algorithm>

#include "texgen/FontFiles.h"
#include "texgen/GenMath.h"
#include "texgen/GlyphRasterizer.h"

const char* fontFaceName(int32_t index) {
    return index >= 0 && index < fontTableSize ? fontFaceOf(index).name : nullptr;
}

void plotCoverage(int32_t column, int32_t row, uint32_t coverage, void* layer) {
    GenLayer& target = *static_cast<GenLayer*>(layer);
    target.at(column, row) = static_cast<float>(coverage) * genmath::inv255;
}

void Text(int32_t x, int32_t y, int32_t size, int32_t weight, int32_t fontIndex, const char* text, GenLayer& layer) {
    std::fill(layer.data, layer.data + layer.valueCount(), 0.0f);
    int32_t penX = x, penY = y;
    const char* faceName = fontFaceName(fontIndex);
    for (const char* c = text; *c != '\0'; ++c) {
        const int32_t before = penX;
        rasterizeGlyph(faceName, static_cast<uint8_t>(*c), penX, penY, size, weight, plotCoverage, &layer);
        // Unsigned addition wraps where signed would overflow; size 33 steps by 16.
        if (penX == before) penX = static_cast<int32_t>(static_cast<uint32_t>(penX) + static_cast<uint32_t>(size / 2));
    }
}
