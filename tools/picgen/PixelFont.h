#pragma once
// A 5 x 7 pixel font for text shown at one texel per screen pixel.
#include <cstdint>
#include <string>

// Whether pixel (x, y) is lit by the text drawn with its top-left at
// (left, top), each font pixel scale x scale pixels, letters 6 font pixels
// apart. Unknown characters are blank.
bool pixelTextLit(const std::string& text, int32_t left, int32_t top, int32_t scale, int32_t x, int32_t y);
