/*
 * Converts a packed picture between its in-memory form and its file bytes. Serialising appends the
 * header, codebook and indices in order without checking them; parsing reads the same layout back
 * and validates each header field before using it to compute sizes. The size helpers take the
 * mode's entry size and block side from the image library, so both directions and the decoder's
 * view agree on them.
 */
#include "tools/vqpack/PackedFile.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'V', 'Q', 'P', 'K'};
constexpr std::size_t kHeaderBytes = 16;

void putInt32(std::vector<uint8_t>& out, int32_t value) {
    // Goes through unsigned so the shifts work on the plain bit pattern, and the byte order is the
    // same on any host.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

int32_t getInt32(const uint8_t* in) {
    const uint32_t bits = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                          (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
    return static_cast<int32_t>(bits);
}

}  // namespace

// The record borrows pointers into both vectors, so resizing or reassigning either one can leave
// it dangling.
PackedImage PackedFile::view() const {
    return PackedImage{widthBlocks, heightBlocks, codebook.data(), indices.data(),
                       mode,        codebook.size(), indices.size()};
}

std::size_t codebookBytes(int32_t mode) { return 256 * packedEntryBytes(mode); }

int32_t blockSize(int32_t mode) { return packedBlockSide(mode); }

uint64_t decodedPackedBytes(int32_t widthBlocks, int32_t heightBlocks, int32_t mode) {
    // Widened before multiplying, since the result can pass 32 bits: 8192 x 8192 mask blocks are
    // 32768 pixels a side, which takes 4294967296 bytes.
    const uint64_t side = static_cast<uint64_t>(packedBlockSide(mode));
    return static_cast<uint64_t>(widthBlocks) * side * static_cast<uint64_t>(heightBlocks) * side * 4;
}

std::vector<uint8_t> serialisePackedFile(const PackedFile& file) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    putInt32(out, file.widthBlocks);
    putInt32(out, file.heightBlocks);
    putInt32(out, file.mode);
    out.insert(out.end(), file.codebook.begin(), file.codebook.end());
    out.insert(out.end(), file.indices.begin(), file.indices.end());
    return out;
}

bool parsePackedFile(const std::vector<uint8_t>& bytes, PackedFile& file, std::string* error, uint64_t memoryLimit) {
    auto fail = [error](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    // The length test comes first because memcmp and the three getInt32 calls below read the 16
    // header bytes unconditionally.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        return fail("not a packed picture (no VQPK header)");
    }
    const int32_t width = getInt32(bytes.data() + 4);
    const int32_t height = getInt32(bytes.data() + 8);
    const int32_t mode = getInt32(bytes.data() + 12);
    // Bounded so that the decoded size in pixels fits an int32.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return fail("packed picture has an impossible size");
    }
    // Must precede the size computations, which depend on the mode.
    if (mode != kPackedColour && mode != kPackedMask) {
        return fail("packed picture has mode " + std::to_string(mode) + ", which is neither " +
                    std::to_string(kPackedColour) + " (colour) nor " + std::to_string(kPackedMask) + " (mask)");
    }
    // Checked before the output vectors are filled, so a small header cannot ask for a decode
    // beyond the caller's limit.
    const uint64_t decodedBytes = decodedPackedBytes(width, height, mode);
    if (decodedBytes > memoryLimit) {
        return fail(overMemoryLimit("decoding " + std::to_string(width) + " x " + std::to_string(height) + " " +
                                        (mode == kPackedColour ? "colour" : "mask") + " blocks",
                                    decodedBytes, memoryLimit));
    }
    const std::size_t tableBytes = codebookBytes(mode);
    const std::size_t indexBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // An exact match is required, so the slices below stay in range. A mask file of 2 x 3 blocks
    // must be 16 + 512 + 6 = 534 bytes.
    if (bytes.size() != kHeaderBytes + tableBytes + indexBytes) {
        return fail("packed picture is truncated or has trailing bytes");
    }
    // The output is touched only from here on, so a rejected input leaves the caller's file as it
    // was.
    file.widthBlocks = width;
    file.heightBlocks = height;
    file.mode = mode;
    const auto tableStart = bytes.begin() + kHeaderBytes;
    file.codebook.assign(tableStart, tableStart + static_cast<std::ptrdiff_t>(tableBytes));
    file.indices.assign(tableStart + static_cast<std::ptrdiff_t>(tableBytes), bytes.end());
    return true;
}
