#include "texgen/OperandText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using K = OperandKind;

const OperandKindInfo kinds[] = {
    {K::Layer, "LAYER", "0..255", "a layer number, below the header's layer count", false, 1, 1, 0, 255},
    {K::Integer, "0..255", "0..255", "a whole number (also written 0x.. or 0b..)", false, 1, 1, 0, 255},
    {K::Divisor, "1..255", "1..255", "a whole number but 0", false, 1, 1, 1, 255},
    {K::Fraction, "0..1", "0..1", "a decimal, rounded to the nearest multiple of 1/255", true, 1, 255, 0, 0},
    {K::Step, "0..0.0625", "0..0.0625", "a decimal per pixel, rounded to the nearest multiple of 1/4080", true, 1,
     4080, 0, 0},
    {K::Angle, "0..180", "0..180", "degrees, rounded to the nearest multiple of 180/255 (about 0.706)", true, 180,
     255, 0, 0},
    {K::Weight, "0..1020", "0..1020", "a font weight, a multiple of 4: 400 normal, 700 bold, 800 heavy", false, 4, 1,
     0, 1020},
    {K::Signed, "-128..127", "-128..127", "a whole number, may be negative", false, 1, 1, -128, 127},
    {K::Pattern, "BITS", "0..255",
     "a pattern row of 8 bits, e.g. 0x18 or 0b00011000; bit 0 (the last binary digit) is the left cell", false, 1, 1,
     0, 255},
};

constexpr int32_t kindCount = static_cast<int32_t>(sizeof(kinds) / sizeof(kinds[0]));

double writtenValue(const OperandKindInfo& info, uint8_t b) {
    return static_cast<double>(b) * info.perByteNumerator / info.perByteDenominator;
}

// Decimal digits with an optional sign and fraction: "-12", "0.502", ".5".
bool parseDecimal(std::string_view text, double& value) {
    size_t digits = 0, points = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else if (!(c == '-' && i == 0)) return false;
    }
    if (digits == 0 || points > 1) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A whole number: decimal, 0x hex or 0b binary, optionally negative. One
// too large for any operand is held at +-2^40, which every range check
// refuses with the same message as a smaller number out of range.
bool parseWhole(std::string_view text, int64_t& value) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) base = 2;
    if (base != 10) text.remove_prefix(2);
    if (text.empty()) return false;
    const size_t digits = text.find_first_not_of(base == 16 ? "0123456789abcdefABCDEF" : base == 2 ? "01" : "0123456789");
    if (digits != std::string_view::npos) return false;
    uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (result.ec == std::errc::result_out_of_range || magnitude > (1ull << 40)) magnitude = 1ull << 40;
    else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace

const OperandKindInfo& operandKindInfo(OperandKind kind) {
    for (const OperandKindInfo& info : kinds)
        if (info.kind == kind) return info;
    return kinds[1];
}

const OperandKindInfo* operandKindRows() { return kinds; }
int32_t operandKindRowCount() { return kindCount; }

bool parseOperand(OperandKind kind, std::string_view text, uint8_t& byte, std::string& error) {
    const OperandKindInfo& info = operandKindInfo(kind);
    const std::string written(text);
    if (info.decimal) {
        double value = 0.0;
        if (!parseDecimal(text, value)) {
            error = "'" + written + "' is not a decimal number";
            return false;
        }
        const double steps = value * info.perByteDenominator / info.perByteNumerator;
        if (!(steps >= 0.0 && steps <= 255.0)) {
            error = written + " is out of range " + info.range;
            return false;
        }
        byte = static_cast<uint8_t>(std::floor(steps + 0.5));
        return true;
    }
    int64_t value = 0;
    if (!parseWhole(text, value)) {
        error = "'" + written + "' is not a whole number";
        return false;
    }
    if (value < info.lowest || value > info.highest) {
        error = written + " is out of range " + info.range;
        return false;
    }
    if (value % info.perByteNumerator != 0) {
        error = written + " is not a multiple of " + std::to_string(info.perByteNumerator);
        return false;
    }
    byte = static_cast<uint8_t>(static_cast<uint64_t>(value / info.perByteNumerator) & 0xffu);
    return true;
}

std::string formatOperand(OperandKind kind, uint8_t b) {
    const OperandKindInfo& info = operandKindInfo(kind);
    char text[32];
    if (kind == K::Pattern) {
        std::snprintf(text, sizeof text, "0x%02x", b);
        return text;
    }
    if (kind == K::Signed) return std::to_string(static_cast<int8_t>(b));
    if (!info.decimal) return std::to_string(static_cast<int32_t>(b) * info.perByteNumerator);
    // The fewest decimals that still round back to b, and not by a tie (0.5
    // would read as 127.5 steps: it gives 128, but the listing says 0.502).
    // Written with to_chars and read with from_chars: no locale changes the point.
    const double value = writtenValue(info, b);
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
        double back = 0.0;
        parseDecimal(std::string_view(text, static_cast<size_t>(end - text)), back);
        const double steps = back * info.perByteDenominator / info.perByteNumerator;
        if (std::fabs(steps - b) < 0.499 || decimals == 6) return std::string(text, end);
    }
    return "";
}
