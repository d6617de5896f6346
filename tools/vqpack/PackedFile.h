#pragma once
// The packed-picture file: the ASCII magic "VQPK", then little-endian int32
// width in blocks, height in blocks and mode, then the full codebook (256
// entries) and one index byte per block in block-column order.
#include <cstdint>
#include <string>
#include <vector>

#include "image/PackedImage.h"

struct PackedFile {
    int32_t widthBlocks = 0;
    int32_t heightBlocks = 0;
    int32_t mode = kPackedColour;
    std::vector<uint8_t> codebook;
    std::vector<uint8_t> indices;  // widthBlocks * heightBlocks, block-column order

    // A record over this file's bytes; valid while the file lives unchanged.
    PackedImage view() const;
};

// Codebook bytes of a full table: 256 entries of 12 bytes (colour) or 2 (mask).
std::size_t codebookBytes(int32_t mode);
// Pixels per block side: 2 (colour) or 4 (mask).
int32_t blockSize(int32_t mode);

std::vector<uint8_t> serialisePackedFile(const PackedFile& file);
// False with a reason when the bytes are not a complete packed file.
bool parsePackedFile(const std::vector<uint8_t>& bytes, PackedFile& file, std::string* error);
