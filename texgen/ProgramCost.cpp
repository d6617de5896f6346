#include "texgen/ProgramCost.h"

#include <cstring>
#include <string_view>

#include "texgen/Interpreter.h"
#include "texgen/OpcodeTable.h"

namespace {

// Value steps per value, measured against the plain ones (Fill, Add, the
// blurs along rows and columns: one step, some 10 ns); the others cost one.
uint64_t stepsPerValue(const OpcodeInfo& info, const uint8_t* code) {
    const std::string_view name = info.name;
    if (name == "Cells") return code[3] > 0 ? code[3] : 1;  // every point, for every value
    if (name == "SineWarp") return 30;
    if (name == "BlurAngle") return 16;
    if (name == "Plasma" || name == "HsvAdjust") return 10;
    if (name == "Convolve3x3" || name == "ZoomBlur" || name == "Lookup" || name == "Displace") return 4;
    if (name == "Dot3" || name == "Tint" || name == "Brighten") return 2;
    return 1;
}

// A glyph's loading and placing, whatever its size (some 40 us), and its
// pixels' steps per pixel of size x size.
constexpr uint64_t kGlyphSteps = 4000;
constexpr uint64_t kGlyphPixelSteps = 2;

// Saturating: a sum past 2^64 is still past every limit.
uint64_t add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// "17.2 G", "512 M", "900": binary units as --max-work takes them, tenths
// rounded up so that nothing over a limit reads as equal to it.
std::string steps(uint64_t count) {
    const char* units[] = {"", " K", " M", " G"};
    int unit = 0;
    uint64_t scale = 1;
    while (unit < 3 && count >= (scale << 10)) {
        scale <<= 10;
        ++unit;
    }
    if (unit == 0) return std::to_string(count);
    const uint64_t tenths = (count / scale) * 10 + ((count % scale) * 10 + scale - 1) / scale;
    // Appended piece by piece: "literal" + std::string trips GCC 12's
    // -Wrestrict false positive at -O3.
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text.append(".").append(std::to_string(tenths % 10));
    return text.append(units[unit]);
}

}  // namespace

uint64_t programWork(const TextureProgram& program) {
    const uint64_t values = static_cast<uint64_t>(program.width) * static_cast<uint64_t>(program.height);
    uint64_t work = values;  // the packing
    size_t offset = 0;
    for (int32_t n = 0; n < program.opCount && offset < program.codeSize; ++n) {
        const uint8_t* code = program.code + offset;
        const size_t length = instructionLength(code, program.codeSize - offset);
        if (length == 0) break;
        work = add(work, 1);  // even a byte that does nothing is a step
        if (const OpcodeInfo* info = findOpcode(code[0])) {
            work = add(work, values * stepsPerValue(*info, code));
            if (info->hasText) {
                const uint64_t size = code[4];
                const uint64_t characters = length - info->length();
                work = add(work, characters * (size * size * kGlyphPixelSteps + kGlyphSteps));
            }
        }
        offset += length;
    }
    return work;
}

std::string overWorkLimit(uint64_t work, uint64_t limit) {
    std::string text = "the program needs ";
    return text.append(steps(work)).append(" value steps, over the work limit of ").append(steps(limit));
}
