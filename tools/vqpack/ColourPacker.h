#pragma once
// Colour packing: 2x2 blocks of RGB (alpha is ignored) quantised to a full
// 256-entry codebook of 12-byte entries.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pngio/PngFile.h"
#include "tools/vqpack/CodebookTrainer.h"
#include "tools/vqpack/PackedFile.h"

// A picture's blocks: the distinct ones in order of first appearance (block
// columns first), with how often each occurs, and every block's entry.
struct ColourBlocks {
    int32_t widthBlocks = 0;
    int32_t heightBlocks = 0;
    std::vector<WeightedBlock> distinct;
    std::vector<uint32_t> blockToDistinct;
};

// False with a reason when the picture's sides are not multiples of 2.
bool collectColourBlocks(const RgbaPicture& picture, ColourBlocks& blocks, std::string* error);
// The packed file for blocks quantised with `trained` (trained on blocks.distinct).
void writeColourFile(const ColourBlocks& blocks, const TrainedCodebook& trained, PackedFile& file);

// Both steps with the codebook trainer in between.
bool packColour(const RgbaPicture& picture, PackedFile& file, std::string* error,
                const TrainingProgress& progress = {});
