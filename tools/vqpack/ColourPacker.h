#pragma once
// Colour packing: 2x2 blocks of RGB (alpha is ignored) quantised to a full
// 256-entry codebook of 12-byte entries.
#include <string>

#include "tools/pngio/PngFile.h"
#include "tools/vqpack/PackedFile.h"

// False with a reason when the picture's sides are not multiples of 2.
bool packColour(const RgbaPicture& picture, PackedFile& file, std::string* error);
