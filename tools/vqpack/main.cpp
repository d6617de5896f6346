// velta-vqpack: packs a PNG picture into the packed-picture form that the
// show's built-in pictures use, or decodes a packed file back to PNG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/ColourPacker.h"
#include "tools/vqpack/FileBytes.h"
#include "tools/vqpack/MaskPacker.h"
#include "tools/vqpack/PackedFile.h"
#include "tools/vqpack/Psnr.h"

namespace {

enum ExitCode { kOk = 0, kUsage = 1, kBadInput = 2, kWriteFailed = 3 };

const char kUsageText[] =
    "usage: velta-vqpack [--mask] INPUT.png -o OUTPUT.vq\n"
    "       velta-vqpack --decode INPUT.vq -o OUTPUT.png\n"
    "\n"
    "Packs a PNG picture into a VQPK file: the magic \"VQPK\", int32 width and\n"
    "height in blocks and mode, a 256-entry codebook and one index byte per\n"
    "block, blocks taken column by column. Prints the PSNR of the packed\n"
    "picture against the input.\n"
    "\n"
    "  (default)  colour mode 1: 2x2 RGB blocks, sides a multiple of 2\n"
    "  --mask     mask mode 0: 4x4 two-level blocks, sides a multiple of 4\n"
    "  --decode   decode a VQPK file to PNG\n"
    "  -o PATH    output file (required)\n"
    "  --help     this text\n"
    "\n"
    "Exit codes: 0 done, 1 bad arguments, 2 bad or unreadable input,\n"
    "3 output could not be written.\n";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "velta-vqpack: %s\n", message.c_str());
    return code;
}

std::string formatPsnr(double value) {
    if (std::isinf(value)) return "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

int pack(const std::string& input, const std::string& output, bool mask) {
    RgbaPicture picture;
    std::string error;
    if (!readPng(input, picture, &error)) return fail(kBadInput, "cannot read PNG " + input + ": " + error);
    PackedFile file;
    const bool packed = mask ? packMask(picture, file, &error) : packColour(picture, file, &error);
    if (!packed) return fail(kBadInput, input + ": " + error);

    PixelImage decoded;
    if (!decodePackedImage(file.view(), decoded)) return fail(kBadInput, input + ": packed picture does not decode");
    const double quality = psnr(picture, decoded);

    if (!writeFileBytes(output, serialisePackedFile(file), &error)) {
        return fail(kWriteFailed, "cannot write " + output + ": " + error);
    }
    std::printf("%s: %d x %d blocks, %s, PSNR %s dB\n", output.c_str(), file.widthBlocks, file.heightBlocks,
                mask ? "mask" : "colour", formatPsnr(quality).c_str());
    return kOk;
}

int decode(const std::string& input, const std::string& output) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFileBytes(input, std::min<uint64_t>(maxPackedFileBytes, defaultMemoryLimit), bytes, &error))
        return fail(kBadInput, "cannot read " + input + ": " + error);
    PackedFile file;
    if (!parsePackedFile(bytes, file, &error)) return fail(kBadInput, input + ": " + error);

    PixelImage decoded;
    if (!decodePackedImage(file.view(), decoded)) return fail(kBadInput, input + ": packed picture does not decode");
    // Colour pictures are opaque; mask pictures keep their clear pixels transparent.
    const int channels = file.mode == kPackedColour ? 3 : 4;
    const std::size_t count = static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
    std::vector<uint8_t> rows;
    rows.reserve(count * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t p = decoded.pixels[i];
        rows.push_back(static_cast<uint8_t>(p >> 16));
        rows.push_back(static_cast<uint8_t>(p >> 8));
        rows.push_back(static_cast<uint8_t>(p));
        if (channels == 4) rows.push_back(static_cast<uint8_t>(p >> 24));
    }
    if (!writePng(output, decoded.width, decoded.height, channels, rows.data(), &error)) {
        return fail(kWriteFailed, "cannot write " + output + ": " + error);
    }
    std::printf("%s: %d x %d pixels\n", output.c_str(), decoded.width, decoded.height);
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    bool decodeMode = false;
    bool mask = false;
    std::string input;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsageText, stdout);
            return kOk;
        } else if (arg == "--decode") {
            decodeMode = true;
        } else if (arg == "--mask") {
            mask = true;
        } else if (arg == "-o") {
            if (i + 1 >= argc) return fail(kUsage, "-o needs a file name (see --help)");
            output = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail(kUsage, "unknown option " + arg + " (see --help)");
        } else if (input.empty()) {
            input = arg;
        } else {
            return fail(kUsage, "more than one input file (see --help)");
        }
    }
    if (input.empty()) return fail(kUsage, "no input file (see --help)");
    if (output.empty()) return fail(kUsage, "no output file, give -o PATH (see --help)");
    if (decodeMode && mask) return fail(kUsage, "--mask applies to packing, not to --decode");
    return decodeMode ? decode(input, output) : pack(input, output, mask);
}
