/*
 * Packs an RGBA picture as a codebook of 2x2 colour blocks and one byte per block that selects an
 * entry; alpha is dropped. Equal blocks are first merged and counted, so training runs on distinct
 * values weighted by how often they occur. Each picture block then reaches its codeword in two
 * steps, from block to distinct value to entry. Blocks run down each column, then on to the next,
 * and the indices keep that order.
 */
#include "tools/vqpack/ColourPacker.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// The block's bytes in codebook-entry order: for the left column then the
// right, red, green and blue, each as (upper row, lower row).
BlockVector readBlock(const RgbaPicture& picture, int32_t bx, int32_t by) {
    BlockVector block{};
    std::size_t n = 0;
    for (int32_t x = 2 * bx; x < 2 * bx + 2; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
            for (int32_t y = 2 * by; y < 2 * by + 2; ++y) {
                // In a picture 4 wide, block (1, 0) starts with pixels 2 and 6, so its first two
                // bytes are rgba[8] and rgba[24], the reds of its left column.
                const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                          static_cast<std::size_t>(x);
                block[n++] = picture.rgba[4 * pixel + static_cast<std::size_t>(channel)];
            }
        }
    }
    return block;
}

struct BlockHash {
    std::size_t operator()(const BlockVector& b) const {
        // Twelve bytes fill only part of the sixteen; the rest must be zero for equal blocks to
        // hash alike.
        uint64_t words[2] = {0, 0};
        std::memcpy(words, b.data(), b.size());
        const uint64_t h = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

}  // namespace

bool collectColourBlocks(const RgbaPicture& picture, ColourBlocks& blocks, std::string* error) {
    // On failure blocks is left as it was, and error may be null.
    if (picture.width <= 0 || picture.height <= 0 || picture.width % 2 != 0 || picture.height % 2 != 0) {
        if (error) {
            *error = "picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                     ", colour packing needs both sides a multiple of 2";
        }
        return false;
    }
    blocks.widthBlocks = picture.width / 2;
    blocks.heightBlocks = picture.height / 2;
    const std::size_t count = static_cast<std::size_t>(blocks.widthBlocks) * static_cast<std::size_t>(blocks.heightBlocks);
    std::unordered_map<BlockVector, uint32_t, BlockHash> seen;
    seen.reserve(std::min<std::size_t>(count, 1 << 20));
    blocks.distinct.clear();
    blocks.blockToDistinct.clear();
    blocks.blockToDistinct.reserve(count);
    for (int32_t bx = 0; bx < blocks.widthBlocks; ++bx) {
        for (int32_t by = 0; by < blocks.heightBlocks; ++by) {
            const BlockVector block = readBlock(picture, bx, by);
            // The size before the push is the index the new value will get. Blocks A, B, A give
            // distinct values A with weight 2 and B with weight 1, and the map 0, 1, 0.
            auto [it, inserted] = seen.try_emplace(block, static_cast<uint32_t>(blocks.distinct.size()));
            if (inserted) blocks.distinct.push_back(WeightedBlock{block, 0});
            ++blocks.distinct[it->second].weight;
            blocks.blockToDistinct.push_back(it->second);
        }
    }
    return true;
}

// The codebook must have been trained on this same distinct list, since its assignment is looked
// up by position there.
void writeColourFile(const ColourBlocks& blocks, const TrainedCodebook& trained, PackedFile& file) {
    file.widthBlocks = blocks.widthBlocks;
    file.heightBlocks = blocks.heightBlocks;
    file.mode = kPackedColour;
    // Always a full table: unused entries stay zero.
    file.codebook.assign(codebookBytes(kPackedColour), 0);
    for (std::size_t c = 0; c < trained.codewords.size(); ++c) {
        for (std::size_t d = 0; d < 12; ++d) file.codebook[12 * c + d] = trained.codewords[c][d];
    }
    file.indices.clear();
    file.indices.reserve(blocks.blockToDistinct.size());
    // With at most 256 codewords the entry number is at most 255 and fits the byte.
    for (uint32_t entry : blocks.blockToDistinct) file.indices.push_back(static_cast<uint8_t>(trained.assignment[entry]));
}

bool packColour(const RgbaPicture& picture, PackedFile& file, std::string* error, const TrainingProgress& progress) {
    ColourBlocks blocks;
    if (!collectColourBlocks(picture, blocks, error)) return false;
    writeColourFile(blocks, trainCodebook(blocks.distinct, 256, progress), file);
    return true;
}
