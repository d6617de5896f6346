#pragma once
// Weighted k-means over 2x2 RGB blocks (12 byte values each): splitting
// growth from one centroid, each stage iterated until no block changes its
// codeword. No randomness, so the same blocks always give the same codebook.
#include <array>
#include <cstddef>
#include <cstdint>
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

// With no more distinct blocks than `size`, the codewords are the blocks
// themselves in input order, so the picture is kept exactly.
TrainedCodebook trainCodebook(const std::vector<WeightedBlock>& blocks, std::size_t size);
