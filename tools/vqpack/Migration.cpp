#include "tools/vqpack/Migration.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/vqpack/PrincipalSplit.h"

namespace {

// Clusters a move may touch: the receiver, the donor, the clusters that
// take the donor's blocks and the receiver's nearest neighbours.
constexpr std::size_t kNeighbourhood = 16;
// Four floats summed side by side (GCC and Clang vector extension), so the
// distances to a neighbourhood are computed four at a time.
typedef float Lanes __attribute__((vector_size(16)));
constexpr std::size_t kLaneGroups = kNeighbourhood / 4;
constexpr uint16_t kUnassigned = kNeighbourhood;
// Blocks a neighbourhood is re-clustered on when judging a move.
constexpr std::size_t kTrialSample = 2048;
// Lloyd passes inside a neighbourhood when judging a move.
constexpr int kLocalPasses = 8;
// Donors tried for one receiver, and receivers in a row without a move
// before the round ends.
constexpr std::size_t kDonorTries = 4;
constexpr int kReceiverFailures = 24;

// A trial of one move: the blocks of a few clusters re-clustered among
// those clusters' codewords only, the donor's codeword starting in the
// receiver's cluster.
class LocalTrial {
public:
    LocalTrial(const BoundedKMeans& kmeans, const std::vector<uint32_t>& members, const std::vector<std::size_t>& start)
        : kmeans_(kmeans), members_(members), start_(start) {}

    // True when the move lowers the error of the blocks it touches; then
    // clusters() and the blocks' new clusters describe it.
    bool judge(const std::vector<std::size_t>& clusters, const PrincipalCut& cut, const uint32_t* receiverMembers,
               std::size_t receiverCount) {
        clusters_ = clusters;
        const std::vector<WeightedBlock>& blocks = kmeans_.blocks();
        blocks_.clear();
        local_.clear();
        std::vector<double> means(clusters.size() * kBlockDim);
        for (std::size_t s = 0; s < clusters.size(); ++s) {
            for (std::size_t d = 0; d < kBlockDim; ++d) means[s * kBlockDim + d] = kmeans_.centroid(clusters[s])[d];
        }
        // The receiver (slot 0) and the donor (slot 1) start at the means
        // of the receiver's two principal halves.
        for (std::size_t half = 0; half < 2; ++half) {
            std::array<double, kBlockDim> sum{};
            double weight = 0.0;
            const std::size_t from = half == 0 ? 0 : cut.firstCount, to = half == 0 ? cut.firstCount : receiverCount;
            for (std::size_t n = from; n < to; ++n) {
                const WeightedBlock& b = blocks[receiverMembers[n]];
                for (std::size_t d = 0; d < kBlockDim; ++d) sum[d] += double(b.value[d]) * b.weight;
                weight += b.weight;
            }
            for (std::size_t d = 0; d < kBlockDim; ++d) means[half * kBlockDim + d] = sum[d] / weight;
        }
        double before = 0.0;
        for (std::size_t s = 0; s < clusters.size(); ++s) {
            const std::size_t c = clusters[s];
            for (std::size_t n = start_[c]; n < start_[c + 1]; ++n) {
                const uint32_t i = members_[n];
                blocks_.push_back(i);
                local_.push_back(0);
                before += double{kmeans_.table().distance(blocks[i].value.data(), c)} * blocks[i].weight;
            }
        }
        // The neighbourhood's means as float columns, unused slots far away,
        // so the distances to all of them are one vectorised loop.
        Lanes columns[kBlockDim][kLaneGroups];
        const auto setColumns = [&] {
            for (std::size_t d = 0; d < kBlockDim; ++d) {
                for (std::size_t s = 0; s < kNeighbourhood; ++s) {
                    columns[d][s / 4][s % 4] = s < clusters.size() ? static_cast<float>(means[s * kBlockDim + d]) : 1.0e6f;
                }
            }
        };
        setColumns();
        // One assignment pass over every `step`-th block; returns whether any
        // block changed and adds up the error of the blocks it visited.
        const auto assign = [&](std::size_t step, double& error) {
            bool changed = false;
            error = 0.0;
            for (std::size_t n = 0; n < blocks_.size(); n += step) {
                const uint8_t* x = blocks[blocks_[n]].value.data();
                Lanes sum[kLaneGroups] = {};
                for (std::size_t d = 0; d < kBlockDim; ++d) {
                    const float v = x[d];
                    for (std::size_t l = 0; l < kLaneGroups; ++l) {
                        const Lanes diff = v - columns[d][l];
                        sum[l] += diff * diff;
                    }
                }
                float distance[kNeighbourhood];
                for (std::size_t s = 0; s < kNeighbourhood; ++s) distance[s] = sum[s / 4][s % 4];
                std::size_t best = 0;
                for (std::size_t s = 1; s < clusters.size(); ++s) {
                    if (distance[s] < distance[best]) best = s;
                }
                changed = changed || local_[n] != best;
                local_[n] = static_cast<uint16_t>(best);
                error += double{distance[best]} * blocks[blocks_[n]].weight;
            }
            return changed;
        };
        // A large neighbourhood is re-clustered on an even sample of its
        // blocks; the verdict is always on all of them.
        const std::size_t step = blocks_.size() / kTrialSample + 1;
        std::fill(local_.begin(), local_.end(), kUnassigned);
        double after = 0.0;
        std::vector<double> sums(clusters.size() * kBlockDim), weights(clusters.size());
        for (int pass = 0;; ++pass) {
            const bool changed = assign(step, after);
            if (!changed || pass == kLocalPasses) break;
            std::fill(sums.begin(), sums.end(), 0.0);
            std::fill(weights.begin(), weights.end(), 0.0);
            for (std::size_t n = 0; n < blocks_.size(); n += step) {
                const WeightedBlock& b = blocks[blocks_[n]];
                for (std::size_t d = 0; d < kBlockDim; ++d) sums[local_[n] * kBlockDim + d] += double(b.value[d]) * b.weight;
                weights[local_[n]] += b.weight;
            }
            for (std::size_t s = 0; s < clusters.size(); ++s) {
                if (weights[s] <= 0.0) continue;
                for (std::size_t d = 0; d < kBlockDim; ++d) means[s * kBlockDim + d] = sums[s * kBlockDim + d] / weights[s];
            }
            setColumns();
        }
        if (step > 1) assign(1, after);
        // Each assignment pass scores the means it was made for, and the
        // means only improve on it: `after` is an error the move reaches.
        return after < before * (1.0 - 1e-6);
    }

    void apply(BoundedKMeans& kmeans) const {
        for (std::size_t n = 0; n < blocks_.size(); ++n) kmeans.move(blocks_[n], clusters_[local_[n]]);
    }

private:
    const BoundedKMeans& kmeans_;
    const std::vector<uint32_t>& members_;
    const std::vector<std::size_t>& start_;
    std::vector<std::size_t> clusters_;
    std::vector<uint32_t> blocks_;
    std::vector<uint16_t> local_;
};

}  // namespace

int migrationRound(BoundedKMeans& kmeans, int maxPasses) {
    const std::vector<WeightedBlock>& blocks = kmeans.blocks();
    const std::size_t k = kmeans.size();
    const CodewordTable& table = kmeans.table();

    // Each cluster's error, the cost of giving it up, and its members.
    std::vector<double> error(k, 0.0), removal(k, 0.0);
    std::vector<std::size_t> start(k + 1, 0);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t a = kmeans.cluster(i);
        const double own = table.distance(blocks[i].value.data(), a);
        const double other = table.distance(blocks[i].value.data(), kmeans.runnerUp(i));
        error[a] += own * blocks[i].weight;
        removal[a] += (other - own) * blocks[i].weight;
        ++start[a + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<uint32_t> members(blocks.size());
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < blocks.size(); ++i) members[fill[kmeans.cluster(i)]++] = static_cast<uint32_t>(i);
    }

    std::vector<std::size_t> donors(k), receivers(k);
    std::iota(donors.begin(), donors.end(), 0);
    std::iota(receivers.begin(), receivers.end(), 0);
    std::stable_sort(donors.begin(), donors.end(), [&](std::size_t a, std::size_t b) { return removal[a] < removal[b]; });
    std::stable_sort(receivers.begin(), receivers.end(), [&](std::size_t a, std::size_t b) { return error[a] > error[b]; });

    std::vector<char> touched(k, 0);
    std::vector<std::size_t> jumped;
    LocalTrial trial(kmeans, members, start);
    std::vector<std::size_t> byDistance(k);
    alignas(64) float distance[kMaxCodewords];
    int failures = 0;
    for (std::size_t receiver : receivers) {
        if (failures == kReceiverFailures) break;
        if (touched[receiver] || error[receiver] <= 0.0) continue;
        const std::size_t count = start[receiver + 1] - start[receiver];
        uint32_t* own = members.data() + start[receiver];
        const PrincipalCut cut = splitAlongPrincipalAxis(blocks, own, count);
        if (cut.firstCount == 0) continue;
        // The receiver's neighbours, nearest first.
        float point[kBlockDim];
        for (std::size_t d = 0; d < kBlockDim; ++d) point[d] = table.coordinate(receiver, d);
        table.distances(point, distance);
        std::iota(byDistance.begin(), byDistance.end(), 0);
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [&](std::size_t a, std::size_t b) { return distance[a] < distance[b]; });

        bool moved = false;
        std::size_t tries = 0;
        for (std::size_t donor : donors) {
            if (tries == kDonorTries) break;
            if (touched[donor] || donor == receiver) continue;
            ++tries;
            std::vector<std::size_t> clusters{receiver, donor};
            const auto add = [&](std::size_t c) {
                if (clusters.size() < kNeighbourhood && std::find(clusters.begin(), clusters.end(), c) == clusters.end()) {
                    clusters.push_back(c);
                }
            };
            for (std::size_t n = start[donor]; n < start[donor + 1]; ++n) add(kmeans.runnerUp(members[n]));
            for (std::size_t c : byDistance) add(c);
            bool clear = true;
            for (std::size_t c : clusters) clear = clear && !touched[c];
            if (!clear) continue;
            if (!trial.judge(clusters, cut, own, count)) continue;
            trial.apply(kmeans);
            for (std::size_t c : clusters) {
                touched[c] = 1;
                jumped.push_back(c);
            }
            moved = true;
            break;
        }
        failures = moved ? 0 : failures + 1;
    }
    if (jumped.empty()) return 0;
    kmeans.converge(maxPasses);
    return static_cast<int>(jumped.size());
}
