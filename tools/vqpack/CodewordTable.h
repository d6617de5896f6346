#pragma once
// Up to 256 codewords as float columns, one array per block dimension, so
// that the distances from one block to every codeword are a loop the
// compiler vectorises across codewords. Each distance is still summed in
// dimension order, exactly as the single-codeword distance() sums it, so the
// two always agree bit for bit.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kBlockDim = 12;
constexpr std::size_t kMaxCodewords = 256;

using Centroid = std::array<double, kBlockDim>;

class CodewordTable {
public:
    // Every slot starts far from any block, so unused slots never win.
    CodewordTable();

    void set(std::size_t j, const Centroid& c);
    float coordinate(std::size_t j, std::size_t d) const { return columns_[d * kMaxCodewords + j]; }

    // Squared distances from `block` (12 bytes) to all kMaxCodewords slots.
    void distances(const uint8_t* block, float* out) const;
    float distance(const uint8_t* block, std::size_t j) const;
    // The same for a point given as floats (a codeword's own coordinates).
    void distances(const float* point, float* out) const;
    // Squared distance between two codewords.
    float between(std::size_t a, std::size_t b) const;

private:
    alignas(64) std::array<float, kBlockDim * kMaxCodewords> columns_;
};

// The nearest and second-nearest of the first `count` entries of squared
// distances (ties to the lower index); `count` is at least 2.
struct NearestTwo {
    std::size_t first, second;
    float firstDistance, secondDistance;
};
NearestTwo nearestTwo(const float* distances, std::size_t count);
