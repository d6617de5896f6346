#include "tools/vqpack/BoundedKMeans.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bounds are kept in float: loosen them by a hair more than the rounding of
// the arithmetic that moved them, so a block is never skipped wrongly.
constexpr float kSlack = 1.0e-3f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Passes stop once no more than this share of the blocks changes codeword:
// the long tail of passes that move a handful of blocks each is worth
// hundredths of a dB and would cost as much as all the passes before it.
constexpr std::size_t kSettledShare = 1024;

}  // namespace

BoundedKMeans::BoundedKMeans(const std::vector<WeightedBlock>& blocks, const std::vector<std::size_t>& groupStart)
    : blocks_(blocks),
      k_(std::clamp<std::size_t>(groupStart.back(), 2, kMaxCodewords)),
      groupStart_(groupStart),
      groupOf_(k_, 0),
      groups_(groupStart.size() - 1),
      sums_(k_, std::array<uint64_t, kBlockDim>{}),
      weights_(k_, 0),
      centroids_(k_, Centroid{}),
      dirty_(k_, 0),
      assign_(blocks.size(), 0),
      second_(blocks.size(), 1),
      upper_(blocks.size(), 0.0f),
      groupLower_(blocks.size() * groups_, 0.0f),
      stale_(blocks.size(), 1) {
    groupStart_.back() = k_;
    for (std::size_t g = 0; g < groups_; ++g) {
        for (std::size_t c = groupStart_[g]; c < groupStart_[g + 1]; ++c) groupOf_[c] = static_cast<uint16_t>(g);
    }
}

float BoundedKMeans::lower(std::size_t block) const {
    const float* lower = &groupLower_[block * groups_];
    return *std::min_element(lower, lower + groups_);
}

void BoundedKMeans::add(std::size_t block, std::size_t cluster, bool remove) {
    const WeightedBlock& b = blocks_[block];
    for (std::size_t d = 0; d < kBlockDim; ++d) {
        const uint64_t v = uint64_t{b.value[d]} * b.weight;
        sums_[cluster][d] = remove ? sums_[cluster][d] - v : sums_[cluster][d] + v;
    }
    weights_[cluster] = remove ? weights_[cluster] - b.weight : weights_[cluster] + b.weight;
    dirty_[cluster] = 1;
}

void BoundedKMeans::place(std::size_t block, std::size_t cluster) {
    if (assign_[block] == cluster) return;
    add(block, assign_[block], true);
    assign_[block] = static_cast<uint16_t>(cluster);
    add(block, cluster, false);
}

// Every distance, then each group's nearest codeword other than the block's own.
void BoundedKMeans::search(std::size_t block) {
    alignas(64) float distance[kMaxCodewords];
    table_.distances(blocks_[block].value.data(), distance);
    const NearestTwo nearest = nearestTwo(distance, k_);
    place(block, nearest.first);
    second_[block] = static_cast<uint16_t>(nearest.second);
    upper_[block] = std::sqrt(nearest.firstDistance) + kSlack;
    float* lower = &groupLower_[block * groups_];
    for (std::size_t g = 0; g < groups_; ++g) {
        float least = kInfinity;
        for (std::size_t c = groupStart_[g]; c < groupStart_[g + 1]; ++c) {
            if (c != nearest.first) least = std::min(least, distance[c]);
        }
        lower[g] = std::sqrt(least) - kSlack;
    }
}

// Distances only to the groups whose bound is below the (tight) upper bound.
void BoundedKMeans::searchGroups(std::size_t block) {
    const uint8_t* x = blocks_[block].value.data();
    float* lower = &groupLower_[block * groups_];
    const std::size_t was = assign_[block];
    const float wasDistance = upper_[block];
    std::size_t best = was;
    float bestSquared = wasDistance * wasDistance;
    // Per scanned group: its nearest and second-nearest codeword, leaving
    // out the block's old codeword.
    float firstOf[kMaxCodewords], secondOf[kMaxCodewords];
    std::size_t indexOf[kMaxCodewords];
    bool scanned[kMaxCodewords];
    for (std::size_t g = 0; g < groups_; ++g) {
        scanned[g] = lower[g] < wasDistance;
        if (!scanned[g]) continue;
        float first = kInfinity, second = kInfinity;
        std::size_t index = was;
        for (std::size_t c = groupStart_[g]; c < groupStart_[g + 1]; ++c) {
            if (c == was) continue;
            const float d = table_.distance(x, c);
            if (d < first) {
                second = first;
                first = d;
                index = c;
            } else if (d < second) {
                second = d;
            }
        }
        firstOf[g] = first;
        secondOf[g] = second;
        indexOf[g] = index;
        if (first < bestSquared || (first == bestSquared && index < best)) {
            best = index;
            bestSquared = first;
        }
    }
    // The runner-up: the old codeword if it lost, else the nearest scanned one.
    std::size_t runnerUp = second_[block];
    if (best != was) {
        runnerUp = was;
    } else {
        float nearest = kInfinity;
        for (std::size_t g = 0; g < groups_; ++g) {
            if (scanned[g] && firstOf[g] < nearest) {
                nearest = firstOf[g];
                runnerUp = indexOf[g];
            }
        }
    }
    for (std::size_t g = 0; g < groups_; ++g) {
        const bool holdsOld = groupOf_[was] == g && best != was;
        if (scanned[g]) {
            float least = best == indexOf[g] ? secondOf[g] : firstOf[g];
            if (holdsOld) least = std::min(least, wasDistance * wasDistance);
            lower[g] = std::sqrt(least) - kSlack;
        } else if (holdsOld) {
            lower[g] = std::min(lower[g], wasDistance - kSlack);
        }
    }
    place(block, best);
    second_[block] = static_cast<uint16_t>(runnerUp);
    upper_[block] = std::sqrt(bestSquared) + kSlack;
}

void BoundedKMeans::start(const std::vector<uint16_t>& clusters) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        assign_[i] = static_cast<uint16_t>(std::min<std::size_t>(clusters[i], k_ - 1));
        add(i, assign_[i], false);
        stale_[i] = 1;
    }
}

void BoundedKMeans::recentreDirty(std::vector<float>& drift) {
    for (std::size_t c = 0; c < k_; ++c) {
        drift[c] = 0.0f;
        if (!dirty_[c]) continue;
        dirty_[c] = 0;
        if (weights_[c] == 0) continue;  // keeps its place until migration uses it
        Centroid mean;
        float squared = 0.0f;
        for (std::size_t d = 0; d < kBlockDim; ++d) {
            mean[d] = static_cast<double>(sums_[c][d]) / static_cast<double>(weights_[c]);
            const float diff = static_cast<float>(mean[d]) - table_.coordinate(c, d);
            squared += diff * diff;
        }
        centroids_[c] = mean;
        table_.set(c, mean);
        if (squared > 0.0f) drift[c] = std::sqrt(squared) + kSlack;
    }
}

int BoundedKMeans::converge(int maxPasses) {
    std::vector<float> drift(k_), groupDrift(groups_), half(k_);
    alignas(64) float distance[kMaxCodewords];
    int passes = 0;
    bool changed = true;
    const std::size_t settled = blocks_.size() / kSettledShare;
    std::size_t moves = 0;
    while (changed) {
        recentreDirty(drift);
        std::fill(groupDrift.begin(), groupDrift.end(), 0.0f);
        for (std::size_t c = 0; c < k_; ++c) groupDrift[groupOf_[c]] = std::max(groupDrift[groupOf_[c]], drift[c]);
        const bool last = passes == maxPasses;
        ++passes;
        // A block nearer to its codeword than half the gap to that
        // codeword's nearest neighbour cannot be nearer to any other.
        for (std::size_t c = 0; c < k_ && !last; ++c) {
            float point[kBlockDim];
            for (std::size_t d = 0; d < kBlockDim; ++d) point[d] = table_.coordinate(c, d);
            table_.distances(point, distance);
            distance[c] = kInfinity;
            half[c] = 0.5f * std::sqrt(*std::min_element(distance, distance + k_)) - kSlack;
        }
        moves = 0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (stale_[i]) {
                // Moved by migration, or never searched: no bound holds.
                stale_[i] = 0;
                const std::size_t a = assign_[i];
                search(i);
                if (assign_[i] != a) ++moves;
                continue;
            }
            const std::size_t a = assign_[i];
            upper_[i] += drift[a];
            float* lower = &groupLower_[i * groups_];
            float least = kInfinity;
            for (std::size_t g = 0; g < groups_; ++g) {
                lower[g] -= groupDrift[g];
                least = std::min(least, lower[g]);
            }
            if (last) continue;  // out of passes: the bounds only follow the codewords
            const float bound = std::max(half[a], least);
            if (upper_[i] <= bound) continue;
            upper_[i] = std::sqrt(table_.distance(blocks_[i].value.data(), a)) + kSlack;
            if (upper_[i] <= bound) continue;
            searchGroups(i);
            if (assign_[i] != a) ++moves;
        }
        changed = moves > settled;
        if (last) break;
    }
    return passes;
}

void BoundedKMeans::move(std::size_t block, std::size_t cluster) {
    place(block, cluster);
    stale_[block] = 1;
}
