#pragma once
// Packing layers into a 32-bit picture. Each value becomes a byte as
// trunc(value * 255) clamped to 0..255 (product in double): 1.0 gives 255,
// 0.999 gives 254, NaN and -inf give 0, +inf gives 255.
#include <cstdint>

#include "image/PixelImage.h"
#include "texgen/GenLayer.h"

uint8_t packChannel(float value);

// Blue, green, red into bits 0-7, 8-15, 16-23; alpha bits 0. False (image
// untouched) when the layers differ in size from the blue one.
bool packRgb(const GenLayer& blue, const GenLayer& green, const GenLayer& red, PixelImage& image);
// As packRgb, with the alpha layer in bits 24-31.
bool packRgba(const GenLayer& blue, const GenLayer& green, const GenLayer& red, const GenLayer& alpha,
              PixelImage& image);
