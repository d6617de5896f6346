#pragma once
// The one route from the text operation to the fonts: FreeType glyphs from
// the font files named for each face (FontFiles.h).
//
// rasterizeGlyph(faceName, character, penX, penY, size, weight, plot, context)
//   Draws one character (a Windows-1252 byte; a symbol face's own code)
//   whose em is `size` pixels (0 asks for a default height), from the bold
//   file when weight >= 600 and the face has one. faceName null, or a name
//   outside the font table, draws with the default (sans-serif) face. On success every byte of the
//   glyph's coverage box, rows padded to four bytes, is handed to `plot` as
//   (column, row, coverage 0..255, context) -- coverage is the 65-level value
//   g (0..64) as trunc(g * 4 * 0.99609375) -- and the pen moves by the glyph's
//   cell increments; returns true. A character the face has no glyph for, or
//   a face or glyph that cannot be loaded, plots nothing, leaves the pen alone
//   and returns false. A blank glyph (a space) plots nothing and advances.
//   Open faces are cached per font file and size.
#include <cstdint>

using PlotFunction = void (*)(int32_t column, int32_t row, uint32_t coverage, void* context);

bool rasterizeGlyph(const char* faceName, uint8_t character, int32_t& penX, int32_t& penY, int32_t size,
                    int32_t weight, PlotFunction plot, void* context);

// A glyph as the font service delivers it: coverage rows of 0..64, each
// `stride` bytes (a multiple of four), the box's upper-left corner relative
// to the pen (x right, y up) and the pen's cell increments.
struct GlyphBitmap {
    uint32_t boxWidth = 0;
    uint32_t boxHeight = 0;
    uint32_t stride = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t cellIncX = 0;
    int32_t cellIncY = 0;
    const uint8_t* coverage = nullptr;  // boxHeight * stride bytes, valid until the next call
};

// The glyph itself, without plotting: false when it cannot be delivered.
bool loadGlyph(const char* faceName, uint8_t character, int32_t size, int32_t weight, GlyphBitmap& glyph);

// Faces opened so far (for checking that the cache works).
int32_t openFaceCount();
