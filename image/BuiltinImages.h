#pragma once
// The show's four built-in pictures, compiled into the program from the
// packed files in assets/ (see assets/README.md). All are colour pictures
// with full 256-entry codebooks; the show puts packedImage1, packedImage2,
// packedImage0 and packedImage3 into texture slots 1 to 4.
#include "image/PackedImage.h"

extern const PackedImage packedImage0;  // 128 x 128 blocks: 256 x 256 pixels
extern const PackedImage packedImage1;  // 64 x 64 blocks: 128 x 128 pixels
extern const PackedImage packedImage2;  // 64 x 64 blocks: 128 x 128 pixels
extern const PackedImage packedImage3;  // 128 x 128 blocks: 256 x 256 pixels
