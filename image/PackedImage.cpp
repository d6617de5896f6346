/*
 * Expands codebook pictures into 32-bit pixels. decodePackedImage first has fits check the sizes,
 * pointers and highest index, then picks the colour or the mask decoder by mode. The decoders
 * check nothing themselves and rely on that order. Both walk the blocks down each column while
 * writing into an image stored row by row.
 */
#include "image/PackedImage.h"

#include <algorithm>
#include <limits>

namespace {

void decodeColour(const PackedImage& packed, PixelImage& image) {
    image.allocate(2 * packed.width, 2 * packed.height);
    const int32_t stride = image.width;
    std::size_t k = 0;
    // k must advance with by in the inner loop, as the index bytes run down a whole block column
    // before the next.
    for (int32_t bx = 0; bx < packed.width; ++bx) {
        for (int32_t by = 0; by < packed.height; ++by, ++k) {
            // Six 16-bit words: red, green, blue of the left column, then of
            // the right; low byte the upper row, high byte the lower row.
            const uint8_t* e = packed.codebook + 12 * static_cast<std::size_t>(packed.indices[k]);
            uint32_t* top = image.pixels + static_cast<std::size_t>(2 * by) * stride + 2 * bx;
            uint32_t* bottom = top + stride;
            top[0] = composePixel(e[0], e[2], e[4], 255);
            bottom[0] = composePixel(e[1], e[3], e[5], 255);
            top[1] = composePixel(e[6], e[8], e[10], 255);
            bottom[1] = composePixel(e[7], e[9], e[11], 255);
        }
    }
}

void decodeMask(const PackedImage& packed, PixelImage& image) {
    image.allocate(4 * packed.width, 4 * packed.height);
    const int32_t stride = image.width;
    std::size_t k = 0;
    for (int32_t bx = 0; bx < packed.width; ++bx) {
        for (int32_t by = 0; by < packed.height; ++by, ++k) {
            const uint8_t* e = packed.codebook + 2 * static_cast<std::size_t>(packed.indices[k]);
            const uint32_t bits = static_cast<uint32_t>(e[0]) | (static_cast<uint32_t>(e[1]) << 8);
            // Bit n belongs to column n % 4 and row n / 4 of the block, so bit 6 lands at x 2, y
            // 1.
            for (int n = 0; n < 16; ++n) {
                const std::size_t x = static_cast<std::size_t>(4 * bx + n % 4);
                const std::size_t y = static_cast<std::size_t>(4 * by + n / 4);
                image.pixels[x + y * stride] = (bits >> n) & 1u ? 0xFFFFFFFFu : 0u;
            }
        }
    }
}

// Whether every index byte selects a whole entry inside the codebook and
// there is one index byte for every block.
bool fits(const PackedImage& packed) {
    const int32_t side = packedBlockSide(packed.mode);
    constexpr int32_t maxSide = std::numeric_limits<int32_t>::max();
    // Dividing the limit avoids overflow in the decoders' multiplication: a colour side may be at
    // most 1073741823 blocks.
    if (packed.width < 0 || packed.height < 0 || packed.width > maxSide / side || packed.height > maxSide / side)
        return false;
    const std::size_t blocks = static_cast<std::size_t>(packed.width) * static_cast<std::size_t>(packed.height);
    // An image without blocks is valid even with null pointers and decodes to an empty one.
    if (blocks == 0) return true;
    if (packed.indices == nullptr || packed.codebook == nullptr || packed.indexBytes < blocks) return false;
    const uint8_t highest = *std::max_element(packed.indices, packed.indices + blocks);
    // The highest index stands for them all: 255 in colour needs 256 * 12 = 3072 codebook bytes.
    return (static_cast<std::size_t>(highest) + 1) * packedEntryBytes(packed.mode) <= packed.codebookBytes;
}

}  // namespace

std::size_t packedEntryBytes(int32_t mode) { return mode == kPackedColour ? 12 : 2; }

int32_t packedBlockSide(int32_t mode) { return mode == kPackedColour ? 2 : 4; }

bool decodePackedImage(const PackedImage& packed, PixelImage& image) {
    if (!fits(packed)) {
        image.release();
        return false;
    }
    if (packed.mode == kPackedColour) {
        decodeColour(packed, image);
    } else {
        decodeMask(packed, image);
    }
    return true;
}
