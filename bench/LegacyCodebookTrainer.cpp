#include "bench/LegacyCodebookTrainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t kDim = 12;
// A safety bound only: Lloyd iterations on a finite set always settle, and
// they do so long before this on pictures of our sizes.
constexpr int kMaxIterations = 2000;

// Bounds on the codeword migration after the codebook has grown: it stops
// earlier once this many moves in a row fail to lower the error.
constexpr int kMigrationAttempts = 400;
constexpr int kMigrationFailures = 40;

using Centroid = std::array<double, kDim>;

double distance(const BlockVector& p, const Centroid& c, double limit) {
    double sum = 0.0;
    for (std::size_t d = 0; d < kDim; ++d) {
        const double diff = static_cast<double>(p[d]) - c[d];
        sum += diff * diff;
        if (sum >= limit) break;  // cannot beat the best so far
    }
    return sum;
}

Centroid toCentroid(const BlockVector& p) {
    Centroid c{};
    for (std::size_t d = 0; d < kDim; ++d) c[d] = p[d];
    return c;
}

class Lloyd {
public:
    explicit Lloyd(const std::vector<WeightedBlock>& blocks)
        : blocks_(blocks), assignment_(blocks.size(), 0), error_(blocks.size(), 0.0) {}

    std::vector<Centroid> centroids;

    void start() {
        std::array<long double, kDim> sum{};
        long double total = 0;
        for (const WeightedBlock& b : blocks_) {
            for (std::size_t d = 0; d < kDim; ++d) sum[d] += static_cast<long double>(b.value[d]) * b.weight;
            total += b.weight;
        }
        Centroid c{};
        for (std::size_t d = 0; d < kDim; ++d) c[d] = static_cast<double>(sum[d] / total);
        centroids.assign(1, c);
        assign();
    }

    // Adds up to `count` centroids, each at the block that its cluster
    // represents worst, taking the clusters with the largest error first.
    // The new centroids get their blocks at the next assignment.
    void split(std::size_t count) {
        const std::size_t k = centroids.size();
        std::vector<double> clusterError(k, 0.0);
        std::vector<std::size_t> worst(k, blocks_.size());
        std::vector<double> worstDistance(k, -1.0);
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const std::size_t c = assignment_[i];
            clusterError[c] += error_[i] * blocks_[i].weight;
            if (error_[i] > worstDistance[c]) {
                worstDistance[c] = error_[i];
                worst[c] = i;
            }
        }
        std::vector<std::size_t> order(k);
        for (std::size_t c = 0; c < k; ++c) order[c] = c;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return clusterError[a] > clusterError[b]; });
        for (std::size_t n = 0; n < count && n < k; ++n) {
            const std::size_t c = order[n];
            if (clusterError[c] <= 0.0) break;
            centroids.push_back(toCentroid(blocks_[worst[c]].value));
        }
    }

    // Alternates assignment and update until an assignment repeats the one
    // the centroids were computed from.
    void converge() {
        for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
            const bool changed = assign();
            if (!changed && iteration > 0) break;
            update();
        }
    }

    // Codeword migration: the codeword whose blocks would lose least by
    // going to their second-nearest codeword moves into the cluster with the
    // largest error, and stays there when the settled codebook's total error
    // has fallen. After a failed move the cluster with the next largest
    // error is tried; `maxFailures` failures in a row end the search.
    void migrate(int maxAttempts, int maxFailures) {
        double total = totalError();
        int failures = 0;
        for (int attempt = 0; attempt < maxAttempts && failures < maxFailures; ++attempt) {
            const std::vector<double> utility = utilities();
            std::vector<std::size_t> order(centroids.size());
            for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return utility[a] < utility[b]; });
            const std::size_t donor = order[0];

            std::vector<double> clusterError(centroids.size(), 0.0);
            for (std::size_t i = 0; i < blocks_.size(); ++i) clusterError[assignment_[i]] += error_[i] * blocks_[i].weight;
            clusterError[donor] = 0.0;
            std::vector<std::size_t> byError(centroids.size());
            for (std::size_t c = 0; c < byError.size(); ++c) byError[c] = c;
            std::stable_sort(byError.begin(), byError.end(),
                             [&](std::size_t a, std::size_t b) { return clusterError[a] > clusterError[b]; });
            const std::size_t receiver = byError[static_cast<std::size_t>(failures) % byError.size()];
            if (clusterError[receiver] <= 0.0) break;
            std::size_t worst = blocks_.size();
            double worstDistance = -1.0;
            for (std::size_t i = 0; i < blocks_.size(); ++i) {
                if (assignment_[i] == receiver && error_[i] > worstDistance) {
                    worstDistance = error_[i];
                    worst = i;
                }
            }

            const std::vector<Centroid> savedCentroids = centroids;
            const std::vector<std::size_t> savedAssignment = assignment_;
            const std::vector<double> savedError = error_;
            centroids[donor] = toCentroid(blocks_[worst].value);
            converge();
            const double moved = totalError();
            if (moved < total) {
                total = moved;
                failures = 0;
            } else {
                centroids = savedCentroids;
                assignment_ = savedAssignment;
                error_ = savedError;
                ++failures;
            }
        }
    }

    const std::vector<std::size_t>& assignment() const { return assignment_; }

private:
    double totalError() const {
        double total = 0.0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) total += error_[i] * blocks_[i].weight;
        return total;
    }

    // Per codeword: how much the total error would grow if its blocks had
    // to go to their second-nearest codeword instead.
    std::vector<double> utilities() const {
        std::vector<double> utility(centroids.size(), 0.0);
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            double second = std::numeric_limits<double>::infinity();
            for (std::size_t c = 0; c < centroids.size(); ++c) {
                if (c == assignment_[i]) continue;
                second = std::min(second, distance(blocks_[i].value, centroids[c], second));
            }
            utility[assignment_[i]] += (second - error_[i]) * blocks_[i].weight;
        }
        return utility;
    }

    // Nearest centroid for every block (ties go to the lower index); true
    // when any block changed cluster.
    bool assign() {
        bool changed = false;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            std::size_t best = 0;
            double bestDistance = std::numeric_limits<double>::infinity();
            for (std::size_t c = 0; c < centroids.size(); ++c) {
                const double dist = distance(blocks_[i].value, centroids[c], bestDistance);
                if (dist < bestDistance) {
                    bestDistance = dist;
                    best = c;
                }
            }
            if (best != assignment_[i]) changed = true;
            assignment_[i] = best;
            error_[i] = bestDistance;
        }
        return changed;
    }

    // Moves every centroid to the weighted mean of its blocks. A centroid
    // left without blocks is moved onto the worst-represented block, so the
    // codebook never wastes an entry.
    void update() {
        const std::size_t k = centroids.size();
        std::vector<std::array<uint64_t, kDim>> sums(k, std::array<uint64_t, kDim>{});
        std::vector<uint64_t> weights(k, 0);
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const std::size_t c = assignment_[i];
            for (std::size_t d = 0; d < kDim; ++d) sums[c][d] += uint64_t{blocks_[i].value[d]} * blocks_[i].weight;
            weights[c] += blocks_[i].weight;
        }
        std::vector<bool> taken(blocks_.size(), false);
        for (std::size_t c = 0; c < k; ++c) {
            if (weights[c] > 0) {
                for (std::size_t d = 0; d < kDim; ++d) {
                    centroids[c][d] = static_cast<double>(sums[c][d]) / static_cast<double>(weights[c]);
                }
                continue;
            }
            std::size_t worst = blocks_.size();
            double worstError = 0.0;
            for (std::size_t i = 0; i < blocks_.size(); ++i) {
                const double e = error_[i] * blocks_[i].weight;
                if (!taken[i] && e > worstError) {
                    worstError = e;
                    worst = i;
                }
            }
            if (worst == blocks_.size()) continue;  // every block is exact already
            taken[worst] = true;
            error_[worst] = 0.0;
            centroids[c] = toCentroid(blocks_[worst].value);
        }
    }

    const std::vector<WeightedBlock>& blocks_;
    std::vector<std::size_t> assignment_;
    std::vector<double> error_;  // squared distance of each block to its centroid
};

uint8_t toByte(double value) {
    const double rounded = std::floor(value + 0.5);
    return static_cast<uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

int squaredDistance(const BlockVector& a, const BlockVector& b) {
    int sum = 0;
    for (std::size_t d = 0; d < kDim; ++d) {
        const int diff = int{a[d]} - int{b[d]};
        sum += diff * diff;
    }
    return sum;
}

}  // namespace

TrainedCodebook trainCodebookLegacy(const std::vector<WeightedBlock>& blocks, std::size_t size) {
    TrainedCodebook result;
    if (blocks.empty() || size == 0) return result;
    if (blocks.size() <= size) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            result.codewords.push_back(blocks[i].value);
            result.assignment.push_back(i);
        }
        return result;
    }

    Lloyd lloyd(blocks);
    lloyd.start();
    while (lloyd.centroids.size() < size) {
        const std::size_t before = lloyd.centroids.size();
        lloyd.split(std::min(before, size - before));
        if (lloyd.centroids.size() == before) break;  // every block is exact already
        lloyd.converge();
    }
    lloyd.migrate(kMigrationAttempts, kMigrationFailures);

    for (const Centroid& c : lloyd.centroids) {
        BlockVector word{};
        for (std::size_t d = 0; d < kDim; ++d) word[d] = toByte(c[d]);
        result.codewords.push_back(word);
    }
    // Rounding moved the codewords a little: pick each block's nearest one
    // among the bytes that are actually stored.
    result.assignment.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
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
    return result;
}
