#pragma once
// The codebook trainer velta-vqpack used before the bounded one, kept only so
// the benchmark can compare against it: weighted k-means over 2x2 RGB blocks
// grown by splitting from one centroid, each stage iterated until no block
// changes its codeword, then codeword migration that re-converges every
// block after each move.
#include <cstddef>
#include <vector>

#include "tools/vqpack/CodebookTrainer.h"

TrainedCodebook trainCodebookLegacy(const std::vector<WeightedBlock>& blocks, std::size_t size);
