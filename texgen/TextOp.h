#pragma once
// The text operation: one line of text in a TrueType face into one layer.
#include <cstdint>

#include "texgen/GenLayer.h"

// Face names by font operand 0..6; null for any other index (the glyph
// rasterizer then draws with the default, sans-serif face). FontFiles.h
// names the file behind each.
const char* fontFaceName(int32_t index);

// Writes coverage * (1/255, single) at (column & (w-1), row & (h-1)) of the
// layer given as context, replacing what was there.
void plotCoverage(int32_t column, int32_t row, uint32_t coverage, void* layer);

// Clears the layer to 0, then draws the zero-terminated text from pen (x, y)
// (y the baseline row); a character that cannot be drawn, or that does not
// move the pen horizontally, moves it by size / 2.
void Text(int32_t x, int32_t y, int32_t size, int32_t weight, int32_t fontIndex, const char* text, GenLayer& layer);
