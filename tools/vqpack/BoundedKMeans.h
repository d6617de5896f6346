#pragma once
// Weighted Lloyd iterations that skip most of the work (Yinyang bounds):
// the codewords are split into groups of neighbours, and each block keeps an
// upper bound on the distance to its own codeword and, per group, a lower
// bound on the distance to any other codeword of that group. A pass loosens
// the bounds by how far the codewords moved and measures distances only to
// the groups whose bound no longer proves them farther. Cluster sums are
// integers, updated as blocks move, so the centroids never depend on the
// order in which blocks were visited.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/vqpack/CodebookTrainer.h"
#include "tools/vqpack/CodewordTable.h"

class BoundedKMeans {
public:
    // Clusters groupStart[g] to groupStart[g + 1] - 1 form group g; the last
    // entry is the number of clusters, at least 2.
    BoundedKMeans(const std::vector<WeightedBlock>& blocks, const std::vector<std::size_t>& groupStart);

    // Starts from a partition (every block's cluster): centroids at the
    // clusters' means, then every block at its nearest centroid.
    void start(const std::vector<uint16_t>& clusters);
    // Lloyd passes until no block changes codeword or `maxPasses` ran;
    // returns the passes run.
    int converge(int maxPasses);

    // Codeword migration: moves a block to a cluster without a search. The
    // next pass recentres the clusters that changed, however far, and
    // searches the moved blocks afresh.
    void move(std::size_t block, std::size_t cluster);

    std::size_t size() const { return k_; }
    std::size_t cluster(std::size_t block) const { return assign_[block]; }
    // Some codeword other than the block's own, the second-nearest when the
    // block was last searched in full.
    std::size_t runnerUp(std::size_t block) const { return second_[block]; }
    // Euclidean bounds: distance to the block's codeword is at most upper,
    // to any other codeword at least lower.
    float upper(std::size_t block) const { return upper_[block]; }
    float lower(std::size_t block) const;
    uint64_t weight(std::size_t cluster) const { return weights_[cluster]; }
    const Centroid& centroid(std::size_t cluster) const { return centroids_[cluster]; }
    const CodewordTable& table() const { return table_; }
    const std::vector<WeightedBlock>& blocks() const { return blocks_; }

private:
    void search(std::size_t block);
    void searchGroups(std::size_t block);
    void add(std::size_t block, std::size_t cluster, bool remove);
    void place(std::size_t block, std::size_t cluster);
    // Moves dirty clusters' codewords to their means, noting how far.
    void recentreDirty(std::vector<float>& drift);

    const std::vector<WeightedBlock>& blocks_;
    std::size_t k_;
    std::vector<std::size_t> groupStart_;
    std::vector<uint16_t> groupOf_;
    std::size_t groups_;
    std::vector<std::array<uint64_t, kBlockDim>> sums_;
    std::vector<uint64_t> weights_;
    std::vector<Centroid> centroids_;
    std::vector<char> dirty_;
    CodewordTable table_;
    std::vector<uint16_t> assign_, second_;
    std::vector<float> upper_;
    std::vector<float> groupLower_;  // groups_ per block
    std::vector<char> stale_;        // moved without a search
};
