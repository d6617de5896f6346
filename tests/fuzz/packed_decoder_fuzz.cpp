// The packed-picture decoder with a caller that may lie: any sizes, any mode,
// a codebook and an index array of any length (each its own allocation, so
// reading one byte past either is caught). Input: int16 width and height in
// blocks, int32 mode, uint16 codebook length, then the codebook, then the
// indices. The decoder either refuses before allocating (empty picture) or
// decodes the declared size; it reads nothing outside what it was given.
#include <cstring>
#include <vector>

#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    int16_t width, height;
    int32_t mode;
    uint16_t codebookLength;
    std::memcpy(&width, data, 2);
    std::memcpy(&height, data + 2, 2);
    std::memcpy(&mode, data + 4, 4);
    std::memcpy(&codebookLength, data + 8, 2);
    const size_t rest = size - 10;
    const size_t tableBytes = codebookLength < rest ? codebookLength : rest;
    const std::vector<uint8_t> codebook(data + 10, data + 10 + tableBytes);
    const std::vector<uint8_t> indices(data + 10 + tableBytes, data + size);

    const PackedImage packed{width, height, codebook.empty() ? nullptr : codebook.data(),
                             indices.empty() ? nullptr : indices.data(), mode, codebook.size(), indices.size()};
    PixelImage picture;
    if (!decodePackedImage(packed, picture)) {
        FUZZ_EXPECT(picture.pixels == nullptr && picture.width == 0 && picture.height == 0);
        return 0;
    }
    const int32_t side = packedBlockSide(mode);
    // No blocks decode to an empty picture; otherwise to the declared size.
    if (width > 0 && height > 0) {
        FUZZ_EXPECT(picture.width == width * side && picture.height == height * side);
    } else {
        FUZZ_EXPECT(int64_t{picture.width} * picture.height == 0);
    }
    FUZZ_EXPECT(static_cast<size_t>(width) * static_cast<size_t>(height) <= indices.size());
    return 0;
}
