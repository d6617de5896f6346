/*
 * Measures how far a block or codeword lies from the codewords in a table, and picks the two
 * nearest. Distances are squared and in float, so a caller that needs a true length takes the root
 * itself. The batch form fills an entry for all 256 slots, set or not, and nearestTwo then reads
 * only the first count of them.
 */
#include "tools/vqpack/CodewordTable.h"

#include <utility>

namespace {

// Far enough that no block is ever nearer to an unused slot, near enough
// that twelve squared differences stay finite in float.
constexpr float kFarAway = 1.0e6f;

}  // namespace

CodewordTable::CodewordTable() { columns_.fill(kFarAway); }

void CodewordTable::set(std::size_t j, const Centroid& c) {
    // The double mean is narrowed here, so distances and coordinate() both work from the rounded
    // float.
    for (std::size_t d = 0; d < kBlockDim; ++d) columns_[d * kMaxCodewords + j] = static_cast<float>(c[d]);
}

namespace {

template <typename T>
void distancesFrom(const std::array<float, kBlockDim * kMaxCodewords>& columns, const T* point, float* out) {
    // Sums build up one dimension at a time, so out must start at zero and have room for all 256
    // slots.
    for (std::size_t j = 0; j < kMaxCodewords; ++j) out[j] = 0.0f;
    for (std::size_t d = 0; d < kBlockDim; ++d) {
        const float x = static_cast<float>(point[d]);
        const float* column = &columns[d * kMaxCodewords];
        for (std::size_t j = 0; j < kMaxCodewords; ++j) {
            const float diff = x - column[j];
            out[j] += diff * diff;
        }
    }
}

}  // namespace

void CodewordTable::distances(const uint8_t* block, float* out) const { distancesFrom(columns_, block, out); }

void CodewordTable::distances(const float* point, float* out) const { distancesFrom(columns_, point, out); }

float CodewordTable::distance(const uint8_t* block, std::size_t j) const {
    float sum = 0.0f;
    for (std::size_t d = 0; d < kBlockDim; ++d) {
        const float diff = static_cast<float>(block[d]) - columns_[d * kMaxCodewords + j];
        sum += diff * diff;
    }
    return sum;
}

float CodewordTable::between(std::size_t a, std::size_t b) const {
    float sum = 0.0f;
    for (std::size_t d = 0; d < kBlockDim; ++d) {
        const float diff = columns_[d * kMaxCodewords + a] - columns_[d * kMaxCodewords + b];
        sum += diff * diff;
    }
    return sum;
}

NearestTwo nearestTwo(const float* distances, std::size_t count) {
    NearestTwo n{0, 1, distances[0], distances[1]};
    // Strict comparisons leave ties with the lower index: 5, 3, 3 swaps to first 1 and second 0,
    // then index 2 does not beat 3 but beats 5, giving 1 and 2.
    if (n.secondDistance < n.firstDistance) {
        std::swap(n.first, n.second);
        std::swap(n.firstDistance, n.secondDistance);
    }
    for (std::size_t j = 2; j < count; ++j) {
        const float d = distances[j];
        if (d < n.firstDistance) {
            n.second = n.first;
            n.secondDistance = n.firstDistance;
            n.first = j;
            n.firstDistance = d;
        } else if (d < n.secondDistance) {
            n.second = j;
            n.secondDistance = d;
        }
    }
    return n;
}
