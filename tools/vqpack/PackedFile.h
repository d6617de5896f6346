#pragma once
// The packed-picture file: the ASCII magic "VQPK", then little-endian int32
// width in blocks, height in blocks and mode, then the full codebook (256
// entries) and one index byte per block in block-column order.
#include <cstdint>
#include <string>
#include <vector>

#include "image/MemoryLimit.h"
#include "image/PackedImage.h"

struct PackedFile {
    int32_t widthBlocks = 0;
    int32_t heightBlocks = 0;
    int32_t mode = kPackedColour;
    std::vector<uint8_t> codebook;
    std::vector<uint8_t> indices;  // widthBlocks * heightBlocks, block-column order

    // A record over this file's bytes, sizes included; valid while the file
    // lives unchanged.
    PackedImage view() const;
};

// Codebook bytes of a full table: 256 entries of 12 bytes (colour) or 2 (mask).
std::size_t codebookBytes(int32_t mode);
// Pixels per block side: 2 (colour) or 4 (mask).
int32_t blockSize(int32_t mode);

// The largest packed file there is: header, colour codebook and 8192 x 8192
// index bytes; a reader need not hold more than this to find a file too long.
constexpr std::size_t maxPackedFileBytes = 16 + 256 * 12 + std::size_t{8192} * 8192;

// Bytes the decoded picture of width x height blocks takes (4 a pixel).
uint64_t decodedPackedBytes(int32_t widthBlocks, int32_t heightBlocks, int32_t mode);

std::vector<uint8_t> serialisePackedFile(const PackedFile& file);
// False with a reason when the bytes are not a complete packed file, or when
// its decoded picture would take more than memoryLimit bytes.
bool parsePackedFile(const std::vector<uint8_t>& bytes, PackedFile& file, std::string* error,
                     uint64_t memoryLimit = defaultMemoryLimit);
