/*
 * Turns a picture into 16-bit block masks, picks a codebook of up to 256 of them and writes one
 * index per block. packMask walks the blocks column by column, counts the distinct masks, keeps
 * the most frequent and then maps every block to its closest kept mask. maskPixelsDiffering
 * applies the same threshold to the source picture, so it measures what a decoded result lost.
 */
#include "tools/vqpack/MaskPacker.h"

#include <algorithm>
#include <bit>
#include <map>

namespace {

// Bit n covers column n % 4 and row n / 4. For block (3, 1), bit 6 is column 2 of row 1, so it
// reads pixel (14, 5). The caller must have checked that both sides are multiples of 4, or the
// reads could leave the picture.
uint16_t readMask(const RgbaPicture& picture, int32_t bx, int32_t by) {
    uint16_t mask = 0;
    for (int n = 0; n < 16; ++n) {
        const std::size_t x = static_cast<std::size_t>(4 * bx + n % 4);
        const std::size_t y = static_cast<std::size_t>(4 * by + n / 4);
        if (maskPixelSet(&picture.rgba[4 * (y * static_cast<std::size_t>(picture.width) + x)]))
            mask = static_cast<uint16_t>(mask | (1u << n));
    }
    return mask;
}

}  // namespace

// Comparing the sum with 384 avoids a rounded mean: 128, 128, 127 adds up to 383 and stays unset.
bool maskPixelSet(const uint8_t* rgba) { return int{rgba[0]} + int{rgba[1]} + int{rgba[2]} >= 3 * 128; }

int64_t maskPixelsDiffering(const RgbaPicture& picture, const PixelImage& decoded) {
    if (picture.width != decoded.width || picture.height != decoded.height || decoded.pixels == nullptr) return -1;
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    int64_t differing = 0;
    for (std::size_t i = 0; i < count; ++i) differing += maskPixelSet(&picture.rgba[4 * i]) != (decoded.pixels[i] != 0);
    return differing;
}

bool packMask(const RgbaPicture& picture, PackedFile& file, std::string* error) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width % 4 != 0 || picture.height % 4 != 0) {
        if (error) {
            *error = "picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                     ", mask packing needs both sides a multiple of 4";
        }
        return false;
    }
    const int32_t widthBlocks = picture.width / 4;
    const int32_t heightBlocks = picture.height / 4;

    struct Count {
        uint16_t mask;
        std::size_t firstSeen;
        std::size_t count;
    };
    std::map<uint16_t, std::size_t> seen;
    std::vector<Count> counts;
    std::vector<uint16_t> masks;
    for (int32_t bx = 0; bx < widthBlocks; ++bx) {
        for (int32_t by = 0; by < heightBlocks; ++by) {
            const uint16_t mask = readMask(picture, bx, by);
            // counts.size() is the slot a new mask is about to get; for a mask already met,
            // try_emplace leaves the stored slot alone.
            auto [it, inserted] = seen.try_emplace(mask, counts.size());
            if (inserted) counts.push_back(Count{mask, counts.size(), 0});
            ++counts[it->second].count;
            masks.push_back(mask);
        }
    }
    // Most frequent first; equally frequent masks keep the order they were met in.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Count& a, const Count& b) { return a.count > b.count; });
    // The cut has to come between the two sorts: the first decides which masks survive, the second
    // only puts the survivors back in order of appearance.
    if (counts.size() > 256) counts.resize(256);
    std::sort(counts.begin(), counts.end(),
              [](const Count& a, const Count& b) { return a.firstSeen < b.firstSeen; });

    file.widthBlocks = widthBlocks;
    file.heightBlocks = heightBlocks;
    file.mode = kPackedMask;
    // The table keeps its full size even with few masks. Entries past counts.size() stay zero, and
    // the search below does not look at them.
    file.codebook.assign(codebookBytes(kPackedMask), 0);
    for (std::size_t c = 0; c < counts.size(); ++c) {
        file.codebook[2 * c] = static_cast<uint8_t>(counts[c].mask & 0xFF);
        file.codebook[2 * c + 1] = static_cast<uint8_t>(counts[c].mask >> 8);
    }
    // Remembers each mask's answer, so the codebook is searched once per distinct mask rather than
    // once per block.
    std::map<uint16_t, uint8_t> nearest;
    file.indices.clear();
    file.indices.reserve(masks.size());
    for (uint16_t mask : masks) {
        auto it = nearest.find(mask);
        if (it == nearest.end()) {
            std::size_t best = 0;
            // One more than the largest possible distance of 16, so the first entry is accepted;
            // the strict comparison then gives ties to the lowest index. A kept mask finds itself
            // at distance 0.
            int bestDistance = 17;
            for (std::size_t c = 0; c < counts.size(); ++c) {
                const int dist = std::popcount(static_cast<unsigned>(mask ^ counts[c].mask));
                if (dist < bestDistance) {
                    bestDistance = dist;
                    best = c;
                }
            }
            it = nearest.emplace(mask, static_cast<uint8_t>(best)).first;
        }
        file.indices.push_back(it->second);
    }
    return true;
}
