#include "tools/vqpack/CodebookTrainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/vqpack/BoundedKMeans.h"
#include "tools/vqpack/Migration.h"
#include "tools/vqpack/PrincipalSplit.h"

namespace {

// Safety bounds only: Lloyd passes on a finite set always settle, and from
// a principal-axis start they do so in a few dozen passes.
constexpr int kMaxPasses = 300;
constexpr int kMaxPassesPerRound = 60;
// Migration ends when a round finds no move that lowers the error.
constexpr int kMaxRounds = 100;

// Groups of neighbouring codewords for the distance bounds: each block keeps
// one bound per group, so the largest pictures (millions of distinct
// blocks) get fewer, coarser groups.
constexpr std::size_t kGroups = 16;
constexpr std::size_t kGroupsWhenLarge = 8;
constexpr std::size_t kLarge = std::size_t{1} << 20;

// Progress shares: the first codebook and its passes, then migration.
constexpr double kStartShare = 0.3;

uint8_t toByte(double value) {
    const double rounded = std::floor(value + 0.5);
    return static_cast<uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

int squaredDistance(const BlockVector& a, const BlockVector& b) {
    int sum = 0;
    for (std::size_t d = 0; d < kBlockDim; ++d) {
        const int diff = int{a[d]} - int{b[d]};
        sum += diff * diff;
    }
    return sum;
}

// Rounding moves a codeword by at most half a step in each of its twelve
// bytes; float arithmetic adds a little more.
const float kRoundingReach = 0.5f * std::sqrt(12.0f) + 0.01f;

}  // namespace

TrainedCodebook trainCodebook(const std::vector<WeightedBlock>& blocks, std::size_t size,
                              const TrainingProgress& progress) {
    TrainedCodebook result;
    size = std::min(size, kMaxCodewords);
    if (blocks.empty() || size == 0) return result;
    if (blocks.size() <= size) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            result.codewords.push_back(blocks[i].value);
            result.assignment.push_back(i);
        }
        return result;
    }
    if (size == 1) {
        // One codeword: the weighted mean, found without any search.
        std::array<uint64_t, kBlockDim> sum{};
        uint64_t weight = 0;
        for (const WeightedBlock& b : blocks) {
            for (std::size_t d = 0; d < kBlockDim; ++d) sum[d] += uint64_t{b.value[d]} * b.weight;
            weight += b.weight;
        }
        BlockVector word{};
        for (std::size_t d = 0; d < kBlockDim; ++d) word[d] = toByte(static_cast<double>(sum[d]) / static_cast<double>(weight));
        result.codewords.push_back(word);
        result.assignment.assign(blocks.size(), 0);
        return result;
    }
    const auto report = [&](double done) {
        if (progress) progress(done);
    };

    const Partition partition = principalPartition(blocks, size, blocks.size() > kLarge ? kGroupsWhenLarge : kGroups);
    report(kStartShare / 2);

    BoundedKMeans kmeans(blocks, partition.groupStart);
    kmeans.start(partition.cluster);
    kmeans.converge(kMaxPasses);
    report(kStartShare);
    for (int round = 0; round < kMaxRounds; ++round) {
        if (migrationRound(kmeans, kMaxPassesPerRound) == 0) break;
        // Rounds make fewer moves as they go: let the line creep on.
        report(kStartShare + (1.0 - kStartShare) * (1.0 - std::pow(0.9, round + 1)));
    }

    for (std::size_t c = 0; c < kmeans.size(); ++c) {
        BlockVector word{};
        for (std::size_t d = 0; d < kBlockDim; ++d) word[d] = toByte(kmeans.centroid(c)[d]);
        result.codewords.push_back(word);
    }
    // Rounding moved the codewords a little: pick each block's nearest one
    // among the bytes that are actually stored. Where the bounds leave the
    // block's own codeword nearest even after rounding, no search is needed.
    result.assignment.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (kmeans.upper(i) + kRoundingReach < kmeans.lower(i) - kRoundingReach) {
            result.assignment[i] = kmeans.cluster(i);
            continue;
        }
        std::size_t best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t c = 0; c < result.codewords.size(); ++c) {
            const int dist = squaredDistance(blocks[i].value, result.codewords[c]);
            if (dist < bestDistance) {
                bestDistance = dist;
                best = c;
            }
        }
        result.assignment[i] = best;
    }
    report(1.0);
    return result;
}
