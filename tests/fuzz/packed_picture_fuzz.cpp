// A packed-picture file (VQPK) through the path velta-vqpack --decode takes:
// read, parse, then decode with the show's own decoder. A refused file says why; an
// accepted one decodes to its declared size, colour pictures opaque and mask
// pictures two-level, and writes back to the same bytes.
#include <string>
#include <vector>

#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/vqpack/FileBytes.h"
#include "tools/vqpack/PackedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::MemoryFile input("packed");
    std::vector<uint8_t> bytes;
    std::string error;
    FUZZ_EXPECT(readFileBytes(input.hold(data, size), maxPackedFileBytes, bytes, &error) == (size <= maxPackedFileBytes));
    if (size > maxPackedFileBytes) return 0;
    FUZZ_EXPECT(bytes == std::vector<uint8_t>(data, data + size));
    PackedFile file;
    if (!parsePackedFile(bytes, file, &error)) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(serialisePackedFile(file) == bytes);
    FUZZ_EXPECT(file.codebook.size() == codebookBytes(file.mode));
    FUZZ_EXPECT(file.indices.size() == static_cast<size_t>(file.widthBlocks) * static_cast<size_t>(file.heightBlocks));

    FUZZ_EXPECT(decodedPackedBytes(file.widthBlocks, file.heightBlocks, file.mode) <= defaultMemoryLimit);
    PixelImage picture;
    FUZZ_EXPECT(decodePackedImage(file.view(), picture));
    const int32_t side = blockSize(file.mode);
    FUZZ_EXPECT(picture.width == file.widthBlocks * side && picture.height == file.heightBlocks * side);
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = picture.pixels[i];
        if (file.mode == kPackedColour) {
            FUZZ_EXPECT(p >> 24 == 0xFF);
        } else {
            FUZZ_EXPECT(p == 0u || p == 0xFFFFFFFFu);
        }
    }
    return 0;
}
