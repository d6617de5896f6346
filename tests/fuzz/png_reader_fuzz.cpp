// Any file handed to the PNG reader the tools use (velta-vqpack's input, the
// tests' reference pictures). A refused file says why; an accepted one is
// width x height RGBA and, written back and read again, gives the same pixels.
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/pngio/PngFile.h"

namespace {
// Pictures up to this many pixels also take the write-and-read-back round.
constexpr int64_t kRoundTripPixels = 64 * 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::MemoryFile input("png");
    RgbaPicture picture;
    std::string error;
    if (!readPng(input.hold(data, size), picture, &error)) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    FUZZ_EXPECT(picture.width > 0 && picture.height > 0);
    const int64_t pixels = int64_t{picture.width} * picture.height;
    FUZZ_EXPECT(picture.rgba.size() == static_cast<size_t>(pixels) * 4);
    if (pixels > kRoundTripPixels) return 0;

    const std::string copy = fuzzsupport::scratchDirectory() + "/copy.png";
    FUZZ_EXPECT(writePng(copy, picture.width, picture.height, 4, picture.rgba.data(), &error));
    RgbaPicture again;
    FUZZ_EXPECT(readPng(copy, again, &error));
    FUZZ_EXPECT(again.width == picture.width && again.height == picture.height && again.rgba == picture.rgba);
    return 0;
}
