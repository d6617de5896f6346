/*
 * Draws a character by fetching its coverage box from one face cache shared by all calls, handing
 * each byte to the caller's plot function and then advancing the pen.
 */
#include "texgen/GlyphRasterizer.h"

#include "texgen/FaceCache.h"

namespace {

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

// Adding as unsigned makes far-off pen positions wrap, where signed overflow would be undefined.
int32_t addWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

bool loadGlyph(const char* faceName, uint8_t character, int32_t size, int32_t weight, GlyphBitmap& glyph) {
    return faceCache().load(faceName, character, size, weight, glyph);
}

bool rasterizeGlyph(const char* faceName, uint8_t character, int32_t& penX, int32_t& penY, int32_t size,
                    int32_t weight, PlotFunction plot, void* context) {
    GlyphBitmap glyph;
    if (!loadGlyph(faceName, character, size, weight, glyph)) return false;
    const int32_t left = addWrapping(penX, glyph.originX);
    // originY counts upwards and rows downwards: penY 100 with originY 12 puts the top row at 88.
    const int32_t top = addWrapping(penY, -glyph.originY);
    for (uint32_t row = 0; row < glyph.boxHeight; ++row) {
        const uint8_t* bytes = glyph.coverage + static_cast<size_t>(row) * glyph.stride;
        // Every byte of the row, its alignment padding included.
        for (uint32_t i = 0; i < glyph.stride; ++i) {
            // Integer division truncates: 64 gives 255, 32 gives 127.
            const uint32_t coverage = bytes[i] * 255u / 64u;
            plot(addWrapping(left, static_cast<int32_t>(i)), addWrapping(top, static_cast<int32_t>(row)), coverage,
                 context);
        }
    }
    penX = addWrapping(penX, glyph.cellIncX);
    penY = addWrapping(penY, -glyph.cellIncY);
    return true;
}

int32_t openFaceCount() { return faceCache().opened(); }
