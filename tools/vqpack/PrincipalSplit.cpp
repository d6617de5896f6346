/*
 * Divides weighted colour blocks into clusters by repeatedly cutting a set in two across its
 * direction of largest spread. splitAlongPrincipalAxis handles one cut: it finds the axis,
 * projects the blocks onto it, scores the cuts between bins and reorders the member list so each
 * half is contiguous. principalPartition applies it to whichever cell has the largest error until
 * it has enough cells or none can be split. All cells share one member array, each owning its own
 * range, which is why a cut can work in place.
 */
#include "tools/vqpack/PrincipalSplit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::size_t kDim = 12;
// Projections are binned to find the cut: fine enough that the best cut
// between bins is within a hair of the best cut between blocks.
constexpr std::size_t kBins = 512;
// The spread is measured on at most this many blocks of a large set.
constexpr std::size_t kSpreadSample = 1 << 15;
constexpr int kPowerIterations = 32;

// Integer sums over a set of blocks: exact, whatever the order of adding.
struct Sums {
    // Total weight, weighted sum per dimension and weighted sum of squares are enough to get a
    // set's error without visiting its blocks again. Being integers, they can also be subtracted
    // without drift, which the sweep over the bins relies on.
    uint64_t weight = 0;
    std::array<uint64_t, kDim> sum{};
    uint64_t squares = 0;

    void add(const WeightedBlock& b) {
        weight += b.weight;
        for (std::size_t d = 0; d < kDim; ++d) {
            sum[d] += uint64_t{b.value[d]} * b.weight;
            squares += uint64_t{b.value[d]} * b.value[d] * b.weight;
        }
    }
    void add(const Sums& s) {
        weight += s.weight;
        for (std::size_t d = 0; d < kDim; ++d) sum[d] += s.sum[d];
        squares += s.squares;
    }
    void remove(const Sums& s) {
        weight -= s.weight;
        for (std::size_t d = 0; d < kDim; ++d) sum[d] -= s.sum[d];
        squares -= s.squares;
    }
    // Weighted squared error about the mean.
    double error() const {
        if (weight == 0) return 0.0;
        double along = 0.0;
        for (std::size_t d = 0; d < kDim; ++d) along += static_cast<double>(sum[d]) * static_cast<double>(sum[d]);
        // Sum of squares minus the squared sum over the weight. For single values 2 and 6 of
        // weight 1 that is 40 - 64 / 2 = 8, the same as 4 + 4 about the mean 4. The clamp catches
        // a slightly negative result from rounding.
        return std::max(0.0, static_cast<double>(squares) - along / static_cast<double>(weight));
    }
};

// The unit direction of largest weighted spread, by power iteration on the
// covariance; all zero when the blocks do not spread at all.
std::array<double, kDim> principalAxis(const std::vector<WeightedBlock>& blocks, const uint32_t* members,
                                       std::size_t count, const std::array<double, kDim>& mean) {
    std::array<std::array<double, kDim>, kDim> cov{};
    // Up to 32767 blocks give a stride of 1; 65535 give 2, which visits exactly 32768.
    const std::size_t stride = count / kSpreadSample + 1;
    for (std::size_t n = 0; n < count; n += stride) {
        const WeightedBlock& b = blocks[members[n]];
        std::array<double, kDim> x;
        for (std::size_t d = 0; d < kDim; ++d) x[d] = b.value[d] - mean[d];
        for (std::size_t r = 0; r < kDim; ++r) {
            const double wx = x[r] * b.weight;
            // Only the upper triangle is summed, as the matrix is symmetric; the loop below
            // mirrors it.
            for (std::size_t c = r; c < kDim; ++c) cov[r][c] += wx * x[c];
        }
    }
    std::size_t widest = 0;
    for (std::size_t r = 0; r < kDim; ++r) {
        for (std::size_t c = 0; c < r; ++c) cov[r][c] = cov[c][r];
        if (cov[r][r] > cov[widest][widest]) widest = r;
    }
    std::array<double, kDim> axis{};
    if (cov[widest][widest] <= 0.0) return axis;
    // Starts from the row of the dimension with the largest variance. Its diagonal element is
    // positive here, so the starting vector is not zero.
    axis = cov[widest];
    for (int iteration = 0; iteration < kPowerIterations; ++iteration) {
        std::array<double, kDim> next{};
        double length = 0.0;
        for (std::size_t r = 0; r < kDim; ++r) {
            for (std::size_t c = 0; c < kDim; ++c) next[r] += cov[r][c] * axis[c];
            length += next[r] * next[r];
        }
        // Guards the division below; a zero axis gives every block the same projection, and the
        // caller then makes no cut.
        if (length <= 0.0) return std::array<double, kDim>{};
        length = std::sqrt(length);
        for (std::size_t d = 0; d < kDim; ++d) axis[d] = next[d] / length;
    }
    return axis;
}

}  // namespace

// Reorders members so that the first firstCount belong to one half and the rest to the other.
// Callers take a firstCount of 0 to mean that no cut was made; the order is then unchanged.
PrincipalCut splitAlongPrincipalAxis(const std::vector<WeightedBlock>& blocks, uint32_t* members,
                                     std::size_t count) {
    PrincipalCut cut;
    if (count < 2) return cut;
    Sums all;
    for (std::size_t n = 0; n < count; ++n) all.add(blocks[members[n]]);
    std::array<double, kDim> mean;
    for (std::size_t d = 0; d < kDim; ++d) mean[d] = static_cast<double>(all.sum[d]) / static_cast<double>(all.weight);
    const std::array<double, kDim> axis = principalAxis(blocks, members, count, mean);

    std::vector<double> projection(count);
    double low = 0.0, high = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        double t = 0.0;
        for (std::size_t d = 0; d < kDim; ++d) t += (blocks[members[n]].value[d] - mean[d]) * axis[d];
        projection[n] = t;
        low = n == 0 ? t : std::min(low, t);
        high = n == 0 ? t : std::max(high, t);
    }
    // Identical projections leave nothing to cut and would make the scale divide by zero. Written
    // as a negation so that NaN stops here too.
    if (!(high > low)) return cut;
    const double scale = static_cast<double>(kBins) / (high - low);
    std::vector<uint16_t> bin(count);
    std::vector<Sums> bins(kBins);
    for (std::size_t n = 0; n < count; ++n) {
        // The highest projection would land in bin 512, hence the clamp. With a range of -4 to 4
        // the scale is 64, so 0 goes to bin 256 and 4 to bin 511.
        bin[n] = static_cast<uint16_t>(std::min<double>(kBins - 1, std::floor((projection[n] - low) * scale)));
        bins[bin[n]].add(blocks[members[n]]);
    }
    Sums first, second = all;
    std::size_t best = 0;
    double bestError = 0.0;
    // Moves one bin at a time from the second side to the first, so each cut is scored from
    // running sums. The last bin is left out because moving it would empty the second side.
    for (std::size_t b = 0; b + 1 < kBins; ++b) {
        first.add(bins[b]);
        second.remove(bins[b]);
        if (first.weight == 0 || second.weight == 0) continue;
        const double error = first.error() + second.error();
        if (best == 0 || error < bestError) {
            // Stored as the first bin of the second half, which leaves 0 free to mean that no cut
            // has been found.
            best = b + 1;
            bestError = error;
        }
    }
    if (best == 0) return cut;
    // Stable, so the same members always come out in the same order.
    std::vector<uint32_t> reordered;
    reordered.reserve(count);
    for (std::size_t n = 0; n < count; ++n) if (bin[n] < best) reordered.push_back(members[n]);
    cut.firstCount = reordered.size();
    for (std::size_t n = 0; n < count; ++n) if (bin[n] >= best) reordered.push_back(members[n]);
    std::copy(reordered.begin(), reordered.end(), members);
    Sums left, right;
    for (std::size_t n = 0; n < count; ++n) (n < cut.firstCount ? left : right).add(blocks[members[n]]);
    cut.firstError = left.error();
    cut.secondError = right.error();
    return cut;
}

// Returns a cluster number for each block, with the clusters of one group numbered consecutively.
// Cluster numbers are stored in 16 bits, so size must not exceed 65536. Fewer clusters than size
// come back when the blocks run out of spread.
Partition principalPartition(const std::vector<WeightedBlock>& blocks, std::size_t size, std::size_t groups) {
    struct Cell {
        std::size_t begin, count;
        double error;
        bool splittable;
        std::size_t group;
    };
    std::vector<uint32_t> members(blocks.size());
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = static_cast<uint32_t>(i);
    Sums all;
    for (const WeightedBlock& b : blocks) all.add(b);
    std::vector<Cell> cells{Cell{0, blocks.size(), all.error(), true, 0}};
    while (cells.size() < size) {
        // cells.size() stands for no candidate. On equal errors the earlier cell wins, which keeps
        // the result repeatable.
        std::size_t worst = cells.size();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!cells[c].splittable || cells[c].error <= 0.0) continue;
            if (worst == cells.size() || cells[c].error > cells[worst].error) worst = c;
        }
        if (worst == cells.size()) break;
        Cell& cell = cells[worst];
        const PrincipalCut cut = splitAlongPrincipalAxis(blocks, members.data() + cell.begin, cell.count);
        if (cut.firstCount == 0) {
            // Without this mark the same cell would be chosen again on every pass and the loop
            // would not end.
            cell.splittable = false;
            continue;
        }
        // The first splits found the groups and later ones inherit theirs. With groups = 4, the
        // splits made at 1, 2 and 3 cells start groups 1, 2 and 3; from then on a new cell stays
        // in its parent's group.
        const std::size_t group = cells.size() < groups ? cells.size() : cell.group;
        // Built before cell.count is overwritten, since it needs the old count. The push_back
        // comes last because it may reallocate the vector and invalidate the cell reference.
        const Cell second{cell.begin + cut.firstCount, cell.count - cut.firstCount, cut.secondError, true, group};
        cell.count = cut.firstCount;
        cell.error = cut.firstError;
        cells.push_back(second);
    }
    std::vector<std::size_t> order(cells.size());
    for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
    // Brings each group's cells together: groups 0, 1, 0, 1 give the order 0, 2, 1, 3 and group
    // starts 0, 2, 4.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cells[a].group < cells[b].group; });
    Partition partition;
    partition.cluster.assign(blocks.size(), 0);
    for (std::size_t c = 0; c < order.size(); ++c) {
        const Cell& cell = cells[order[c]];
        if (c == 0 || cell.group != cells[order[c - 1]].group) partition.groupStart.push_back(c);
        for (std::size_t n = 0; n < cell.count; ++n) partition.cluster[members[cell.begin + n]] = static_cast<uint16_t>(c);
    }
    // A closing entry, so group g spans groupStart[g] up to groupStart[g + 1] for the last group
    // as well.
    partition.groupStart.push_back(cells.size());
    return partition;
}
