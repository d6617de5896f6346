#pragma once
// Weighted k-means over 2x2 RGB blocks (12 byte values each): a first
// codebook by splitting along principal axes, Lloyd passes that skip every
// block whose distance bounds prove its codeword cannot change, then codeword
// migration judged on the clusters each move touches. No randomness and no
// order-dependent sums, so the same blocks always give the same codebook.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using BlockVector = std::array<uint8_t, 12>;

struct WeightedBlock {
    BlockVector value;
    uint32_t weight;  // how many blocks of the picture have this value
};

struct TrainedCodebook {
    std::vector<BlockVector> codewords;  // at most the asked size
    std::vector<std::size_t> assignment;  // per input block: its nearest codeword
};

// Told now and then how much of the training is done, from 0 to 1.
using TrainingProgress = std::function<void(double done)>;

// With no more distinct blocks than `size` (at most 256), the codewords are
// the blocks themselves in input order, so the picture is kept exactly.
TrainedCodebook trainCodebook(const std::vector<WeightedBlock>& blocks, std::size_t size,
                              const TrainingProgress& progress = {});
