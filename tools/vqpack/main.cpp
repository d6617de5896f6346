// velta-vqpack: packs a PNG picture into the packed-picture form that the
// show's built-in pictures use, or decodes a packed file back to PNG.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "image/MemoryLimit.h"
#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "signals/Interrupts.h"
#include "tools/cli/OutputFile.h"
#include "tools/cli/PrintableText.h"
#include "tools/cli/SameFile.h"
#include "tools/cli/StandardOutput.h"
#include "tools/cli/Startup.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/ColourPacker.h"
#include "tools/vqpack/FileBytes.h"
#include "tools/vqpack/MaskPacker.h"
#include "tools/vqpack/PackedFile.h"
#include "tools/vqpack/Psnr.h"

namespace {

// The long names are the keys run() looks up with has() and value(), so a name changed here must
// change there too.
const Option kOptions[] = {
    {"output", 'o', "PATH", "the output file (required)"},
    {"mask", 0, nullptr, "pack in mask mode 0: 4x4 two-level blocks, sides a multiple of 4; a pixel is set "
                         "where the mean of its red, green and blue is 128 or more, alpha is ignored (default: "
                         "colour mode 1, 2x2 RGB blocks, sides a multiple of 2)"},
    {"decode", 0, nullptr, "decode a VQPK file to PNG instead of packing"},
    {"quiet", 'q', nullptr, "print nothing when all goes well (no PSNR line, no progress line)"},
    {"max-memory", 0, "SIZE", "refuse a picture that would take more memory than SIZE bytes decoded (suffix K, "
                              "M or G for KiB, MiB, GiB); default 1G"},
};

const ProgramInfo kProgram = {
    "velta-vqpack",
    "[--mask] INPUT.png -o OUTPUT.vq\n--decode INPUT.vq -o OUTPUT.png",
    "Packs a PNG picture into a VQPK file, the form of the show's built-in\n"
    "pictures, and prints the PSNR of the packed picture against the input (with\n"
    "--mask: how many pixels differ from the input's thresholded mask); or\n"
    "decodes a VQPK file back to PNG with the show's own decoder. While it packs,\n"
    "a progress line goes to stderr when that is a terminal. The format has no\n"
    "alpha channel: an input with transparent pixels is packed without its alpha,\n"
    "and a line on stderr says so.",
    kOptions,
    "VQPK file: the magic \"VQPK\", int32 width and height in blocks and mode, a\n"
    "256-entry codebook and one index byte per block, blocks taken column by\n"
    "column.",
};

// Returns the exit code as well as reporting, so that pack() and decode() can leave with a single
// return statement.
int fail(int code, const std::string& message) { return reportFailure(kProgram, code, message); }

// Two decimals, so 38.456 becomes "38.46". Identical pictures give infinity, which is spelt out
// here rather than left to printf.
std::string formatPsnr(double value) {
    if (std::isinf(value)) return "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// One line on stderr, rewritten in place at most four times a second, for a
// person watching a terminal; nothing otherwise.
class ProgressLine {
public:
    ProgressLine(const std::string& input, bool wanted)
        : input_(printableText(input)), shown_(wanted && isatty(STDERR_FILENO) == 1), started_(std::chrono::steady_clock::now()) {}

    // Redraws over the old line by starting with a carriage return and writing no newline. The
    // percentage is cut, not rounded: 0.299 shows as 29%. A call with `last` set skips the time
    // limit but not the shown_ test.
    void update(double done, bool last = false) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        // printed_ is tested before the interval because last_ holds no real time until the first
        // line is out; the first update therefore always shows.
        if (!last && printed_ && now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        printed_ = true;
        std::fprintf(stderr, "\rvelta-vqpack: packing %s: %3d%%, %.1f s   ", input_.c_str(),
                     static_cast<int>(done * 100.0), std::chrono::duration<double>(now - started_).count());
        std::fflush(stderr);
    }

    // Ends the line, if one was shown.
    void finish() {
        // Mask packing gets no progress callback, so printed_ is still false there and no stray
        // newline appears. Otherwise the final 100% is forced out even within 250 ms of the last
        // update, and clearing printed_ makes a second call do nothing.
        if (!printed_) return;
        update(1.0, true);
        std::fputc('\n', stderr);
        printed_ = false;
    }

private:
    std::string input_;
    bool shown_;
    // True while an unfinished line stands on the terminal, and so also the sign that last_ is a
    // real time.
    bool printed_ = false;
    std::chrono::steady_clock::time_point started_, last_{};
};

// The summary line goes to stdout, or to stderr when stdout carries the output.
void report(const OutputFile& output, const std::string& line) {
    if (output.toStandardOutput()) {
        std::fputs(line.c_str(), stderr);
    } else {
        printStandardOutput(line);
    }
}

// The summary names the file written, or the input when that went to stdout.
std::string summaryName(const OutputFile& output, const std::string& input) {
    return output.toStandardOutput() ? input + " (to standard output)" : output.path();
}

int64_t transparentPixels(const RgbaPicture& picture) {
    int64_t count = 0;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The
    // comparison adds 0 or 1: alphas 255, 254 and 0 count as 2.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) count += picture.rgba[i] != 255;
    return count;
}

// Packs in memory, decodes the result again to measure it, and only then writes and commits. Each
// failure before commit() returns early, so the output is committed only for a picture that has
// been shown to decode.
int pack(const std::string& input, const std::string& outputPath, bool mask, bool quiet, uint64_t maxMemory) {
    RgbaPicture picture;
    std::string error;
    if (!readPng(input, picture, &error, maxMemory)) return fail(kExitFailure, "cannot read PNG " + input + ": " + error);
    // Opened before the packing, which may take a while, so that a bad
    // output path ends the run at once.
    OutputFile output;
    if (!output.open(outputPath, error)) return fail(kExitOutputNotWritten, error);
    PackedFile file;
    ProgressLine progress(input, !quiet);
    const bool packed = mask ? packMask(picture, file, &error)
                             : packColour(picture, file, &error, [&](double done) { progress.update(done); });
    // Called before the result is looked at, so that an error message starts on a line of its own
    // instead of running on from the progress text.
    progress.finish();
    if (!packed) return fail(kExitFailure, input + ": " + error);

    PixelImage decoded;
    // view() refers to the bytes inside `file`, which must stay alive and unchanged while it is
    // decoded. The quality figure below thus comes from the packed data itself, not from the
    // trainer's estimate.
    if (!decodePackedImage(file.view(), decoded)) return fail(kExitFailure, input + ": packed picture does not decode");
    // A mask is two-level: its PSNR against the colour input would measure
    // the colours, not the mask.
    const std::string quality = mask ? std::to_string(maskPixelsDiffering(picture, decoded)) +
                                           " pixels differ from the thresholded input"
                                     : "PSNR " + formatPsnr(psnr(picture, decoded)) + " dB";

    const std::vector<uint8_t> bytes = serialisePackedFile(file);
    // The order matters: commit() runs only if the whole write succeeded, and either failure
    // leaves its reason in `error`.
    if (!output.write(bytes.data(), bytes.size(), error) || !output.commit(error))
        return fail(kExitOutputNotWritten, error);
    if (!quiet) {
        // A count of zero reads as false, so opaque inputs get no such line. It goes to stderr
        // wherever the summary goes, and --quiet silences both.
        if (const int64_t transparent = transparentPixels(picture))
            std::fprintf(stderr, "velta-vqpack: %s: %s: %lld pixels are not opaque; %s\n", printableText(input).c_str(),
                         mask ? "alpha ignored" : "alpha dropped", static_cast<long long>(transparent),
                         mask ? "the mask is taken from red, green and blue" : "packed pictures have no alpha");
        report(output, printableText(summaryName(output, input)) + ": " + std::to_string(file.widthBlocks) + " x " +
                           std::to_string(file.heightBlocks) + " blocks, " + (mask ? "mask" : "colour") + ", " +
                           quality + "\n");
    }
    return kExitDone;
}

// The reverse of pack(): reads and parses the file, decodes it, then rearranges the pixels into
// byte rows for the PNG writer.
int decode(const std::string& input, const std::string& outputPath, bool quiet, uint64_t maxMemory) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The smaller limit wins: the largest possible packed file is 67111952 bytes, but a
    // --max-memory of 1M also stops the read at 1048576.
    if (!readFileBytes(input, std::min<uint64_t>(maxPackedFileBytes, maxMemory), bytes, &error))
        return fail(kExitFailure, "cannot read " + input + ": " + error);
    PackedFile file;
    // The limit is passed on because the picture is much larger than its file: one index byte
    // becomes 16 bytes of pixels in colour mode (2x2 at 4 bytes) and 64 in mask mode (4x4).
    if (!parsePackedFile(bytes, file, &error, maxMemory)) return fail(kExitFailure, input + ": " + error);

    PixelImage decoded;
    if (!decodePackedImage(file.view(), decoded)) return fail(kExitFailure, input + ": packed picture does not decode");
    // Colour pictures are opaque; mask pictures keep their clear pixels transparent.
    const int channels = file.mode == kPackedColour ? 3 : 4;
    // Both sides are widened before multiplying, so the count and the byte total are worked out in
    // size_t. A mask of 8192 x 8192 blocks is 32768 pixels a side, and its four channels take 2^32
    // bytes, more than a 32-bit int holds.
    const std::size_t count = static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
    std::vector<uint8_t> rows;
    rows.reserve(count * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < count; ++i) {
        // A decoded pixel is one word with alpha on top, then red, green and blue. 0xFF102030
        // gives the bytes 10, 20, 30 in hex, followed by FF when there are four channels.
        const uint32_t p = decoded.pixels[i];
        rows.push_back(static_cast<uint8_t>(p >> 16));
        rows.push_back(static_cast<uint8_t>(p >> 8));
        rows.push_back(static_cast<uint8_t>(p));
        if (channels == 4) rows.push_back(static_cast<uint8_t>(p >> 24));
    }
    // Opened only now, unlike in pack(), so a file that cannot be read, parsed or decoded fails
    // before the output path is touched.
    OutputFile output;
    if (!output.open(outputPath, error)) return fail(kExitOutputNotWritten, error);
    if (!writePngStream(output.stream(), decoded.width, decoded.height, channels, rows.data(), &error))
        return fail(kExitOutputNotWritten, "cannot write '" + outputPath + "': " + error);
    if (!output.commit(error)) return fail(kExitOutputNotWritten, error);
    if (!quiet)
        report(output, printableText(summaryName(output, input)) + ": " + std::to_string(decoded.width) + " x " +
                           std::to_string(decoded.height) + " pixels\n");
    return kExitDone;
}

// Settles every usage question before pack() or decode() opens a file. The checks run in a fixed
// order and the first one that fails decides the message.
int run(int argc, char** argv) {
    Arguments arguments;
    // A value here means the run is already over, and it becomes the exit code; otherwise
    // `arguments` is used from here on.
    if (const std::optional<int> done = startProgram(kProgram, argc, argv, arguments)) return *done;
    const bool decodeMode = arguments.has("decode");
    const bool mask = arguments.has("mask");
    const std::string output = arguments.value("output");
    const std::vector<std::string>& operands = arguments.operands();
    if (operands.empty()) return usageError(kProgram, "no input file");
    if (operands.size() > 1) return usageError(kProgram, "more than one input file ('" + operands[1] + "')");
    if (output.empty()) return usageError(kProgram, "no output file: give -o PATH");
    if (decodeMode && mask) return usageError(kProgram, "--mask applies to packing, not to --decode");
    std::string fault;
    // The name rule flips with the mode: decoding wants a name fit for a PNG, while packing
    // refuses a PNG name.
    if (decodeMode && !checkPngOutputName(output, fault)) return usageError(kProgram, fault);
    if (!decodeMode && !checkNotPngOutputName(output, "a packed picture (VQPK)", fault))
        return usageError(kProgram, fault);
    // This check reports through its return value, and an empty text means no fault.
    fault = checkOutputsApart({{"the input", operands[0]}}, {{"the output", output}});
    if (!fault.empty()) return usageError(kProgram, fault);
    const bool quiet = arguments.has("quiet");
    uint64_t maxMemory = defaultMemoryLimit;
    const std::string maxMemoryText = arguments.value("max-memory");
    // Asking has() rather than testing for an empty text means that an empty SIZE is still parsed
    // instead of quietly giving the default.
    if (arguments.has("max-memory") && !parseMemorySize(maxMemoryText, maxMemory))
        return usageError(kProgram, "--max-memory takes a size such as 512M or 2G, not '" + maxMemoryText + "'");
    return decodeMode ? decode(operands[0], output, quiet, maxMemory)
                      : pack(operands[0], output, mask, quiet, maxMemory);
}

}  // namespace

// The stream and interrupt set-up comes first so that it is in place for all of run(). As an
// argument, run() finishes before finishStandardOutput() is entered, which therefore gets the exit
// code after the summary has been printed.
int main(int argc, char** argv) {
    guardStandardStreams();
    endOnInterrupts(kProgram.name);
    return finishStandardOutput(kProgram, run(argc, argv));
}
