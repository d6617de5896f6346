#include "tools/vqpack/ColourPacker.h"

#include <map>

#include "tools/vqpack/CodebookTrainer.h"

namespace {

// The block's bytes in codebook-entry order: for the left column then the
// right, red, green and blue, each as (upper row, lower row).
BlockVector readBlock(const RgbaPicture& picture, int32_t bx, int32_t by) {
    BlockVector block{};
    std::size_t n = 0;
    for (int32_t x = 2 * bx; x < 2 * bx + 2; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
            for (int32_t y = 2 * by; y < 2 * by + 2; ++y) {
                const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                          static_cast<std::size_t>(x);
                block[n++] = picture.rgba[4 * pixel + static_cast<std::size_t>(channel)];
            }
        }
    }
    return block;
}

}  // namespace

bool packColour(const RgbaPicture& picture, PackedFile& file, std::string* error) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width % 2 != 0 || picture.height % 2 != 0) {
        if (error) {
            *error = "picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                     ", colour packing needs both sides a multiple of 2";
        }
        return false;
    }
    const int32_t widthBlocks = picture.width / 2;
    const int32_t heightBlocks = picture.height / 2;

    // Distinct blocks in order of first appearance, and each block's entry.
    std::map<BlockVector, std::size_t> seen;
    std::vector<WeightedBlock> distinct;
    std::vector<std::size_t> blockToDistinct;
    blockToDistinct.reserve(static_cast<std::size_t>(widthBlocks) * static_cast<std::size_t>(heightBlocks));
    for (int32_t bx = 0; bx < widthBlocks; ++bx) {
        for (int32_t by = 0; by < heightBlocks; ++by) {
            const BlockVector block = readBlock(picture, bx, by);
            auto [it, inserted] = seen.try_emplace(block, distinct.size());
            if (inserted) {
                distinct.push_back(WeightedBlock{block, 0});
            }
            ++distinct[it->second].weight;
            blockToDistinct.push_back(it->second);
        }
    }

    const TrainedCodebook trained = trainCodebook(distinct, 256);
    file.widthBlocks = widthBlocks;
    file.heightBlocks = heightBlocks;
    file.mode = kPackedColour;
    // Always a full table: unused entries stay zero.
    file.codebook.assign(codebookBytes(kPackedColour), 0);
    for (std::size_t c = 0; c < trained.codewords.size(); ++c) {
        for (std::size_t d = 0; d < 12; ++d) file.codebook[12 * c + d] = trained.codewords[c][d];
    }
    file.indices.clear();
    file.indices.reserve(blockToDistinct.size());
    for (std::size_t entry : blockToDistinct) {
        file.indices.push_back(static_cast<uint8_t>(trained.assignment[entry]));
    }
    return true;
}
