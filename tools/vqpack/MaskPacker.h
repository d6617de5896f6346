#pragma once
// Mask packing: 4x4 two-level blocks (a pixel is set when its mean of red,
// green and blue is at least 128; alpha is ignored) as 16-bit masks, bit n at column n mod 4
// and row n div 4. The codebook keeps the 256 most frequent masks; any other
// block takes the kept mask that differs from it in the fewest pixels.
#include <cstdint>
#include <string>

#include "image/PixelImage.h"

#include "tools/pngio/PngFile.h"
#include "tools/vqpack/PackedFile.h"

// False with a reason when the picture's sides are not multiples of 4.
bool packMask(const RgbaPicture& picture, PackedFile& file, std::string* error);

// Whether an RGBA pixel is set in the mask.
bool maskPixelSet(const uint8_t* rgba);

// Pixels where a decoded mask (set: opaque white) differs from the picture's
// own thresholded mask; -1 when the sizes differ.
int64_t maskPixelsDiffering(const RgbaPicture& picture, const PixelImage& decoded);
