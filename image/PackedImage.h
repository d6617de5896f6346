#pragma once
// Vector-quantised pictures: a codebook of block patterns and one index byte
// per block, blocks taken column by column.
#include <cstdint>
#include "image/PixelImage.h"

enum PackedMode : int32_t {
    kPackedColour = 1,  // 2x2 RGB blocks, 12-byte codebook entries
    kPackedMask = 0,    // any other value: 4x4 two-level blocks, 16-bit masks
};

struct PackedImage {
    int32_t width;            // in blocks
    int32_t height;           // in blocks
    const uint8_t* codebook;
    const uint8_t* indices;   // width * height bytes, block-column order
    int32_t mode;
};

// Allocates image to the decoded size and fills it.
void decodePackedImage(const PackedImage& packed, PixelImage& image);
