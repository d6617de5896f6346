#pragma once
// Splitting a set of blocks in two along the direction in which they spread
// most (their principal axis), at the cut that leaves the least squared
// error; and a first codebook partition made by splitting, again and again,
// the cluster with the largest error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/vqpack/CodebookTrainer.h"

struct PrincipalCut {
    std::size_t firstCount = 0;  // 0: the blocks cannot be split (all equal)
    double firstError = 0.0, secondError = 0.0;  // weighted squared error about each part's mean
};

// Reorders members[0, count) so that the first part comes first.
PrincipalCut splitAlongPrincipalAxis(const std::vector<WeightedBlock>& blocks, uint32_t* members,
                                     std::size_t count);

struct Partition {
    std::vector<uint16_t> cluster;  // per block, below the asked size
    // Clusters grown from the same one of the first few cells are
    // neighbours: they are numbered together, group g holding clusters
    // groupStart[g] to groupStart[g + 1] - 1.
    std::vector<std::size_t> groupStart;
};

// Fewer clusters than `size` are used only when the blocks run out of
// differences; at most `groups` groups.
Partition principalPartition(const std::vector<WeightedBlock>& blocks, std::size_t size, std::size_t groups);
