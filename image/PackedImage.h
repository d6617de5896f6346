#pragma once
// Vector-quantised pictures: a codebook of block patterns and one index byte
// per block, blocks taken column by column.
#include <cstddef>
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
    std::size_t codebookBytes;  // bytes readable at codebook
    std::size_t indexBytes;     // bytes readable at indices
};

// Bytes of one codebook entry: 12 (colour) or 2 (mask).
std::size_t packedEntryBytes(int32_t mode);
// Pixels per block side: 2 (colour) or 4 (mask).
int32_t packedBlockSide(int32_t mode);

// Allocates image to the decoded size (2 x 2 or 4 x 4 pixels a block) and
// fills it. Nothing is read outside codebookBytes and indexBytes: a record
// with a negative size, a decoded side past int32, fewer index bytes than
// blocks or an index past the codebook's last whole entry gives false and
// an empty image, before anything is allocated.
bool decodePackedImage(const PackedImage& packed, PixelImage& image);
