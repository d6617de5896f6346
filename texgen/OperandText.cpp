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

// The byte a decimal stands for, worked out exactly from its digits (a
// double would decide a tie such as 0.3 x 255 = 76.5 by its binary error):
// b = floor(value * den / num + 1/2) = floor((floor(2 * value * den) + num) / (2 * num)).
// False when the text is not a decimal; `inRange` false when the value is
// below 0 or past the byte 255 (by however little).
bool decimalByte(const OperandKindInfo& info, std::string_view text, uint8_t& byte, bool& inRange) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.size() + fraction.size() == 0) return false;
    for (const std::string_view digits : {whole, fraction})
        for (const char c : digits)
            if (c < '0' || c > '9') return false;
    const uint64_t twice = 2u * static_cast<uint64_t>(info.perByteDenominator);
    // floor(fraction * twice) by long multiplication from the last digit;
    // exact when every digit it leaves behind the point is 0.
    uint64_t carry = 0;
    bool exact = true;
    for (size_t i = fraction.size(); i-- > 0;) {
        const uint64_t t = static_cast<uint64_t>(fraction[i] - '0') * twice + carry;
        exact = exact && t % 10 == 0;
        carry = t / 10;
    }
    const size_t firstDigit = whole.find_first_not_of('0');
    const std::string_view significant = firstDigit == std::string_view::npos ? "" : whole.substr(firstDigit);
    uint64_t integer = 0;
    for (const char c : significant.substr(0, 9)) integer = integer * 10 + static_cast<uint64_t>(c - '0');
    const uint64_t limit = 510u * static_cast<uint64_t>(info.perByteNumerator);  // twice the byte 255's value
    const uint64_t scaled = integer * twice + carry;                         // floor(2 * value * den)
    const bool zero = scaled == 0 && exact;
    inRange = significant.size() <= 9 && (!negative || zero) && (scaled < limit || (scaled == limit && exact));
    if (inRange) byte = static_cast<uint8_t>((scaled + info.perByteNumerator) / (2u * info.perByteNumerator));
    return true;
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
        bool inRange = false;
        if (!decimalByte(info, text, byte, inRange)) {
            error = "'" + written + "' is not a decimal number";
            return false;
        }
        if (!inRange) error = written + " is out of range " + info.range;
        return inRange;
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
    // The fewest decimals that give b back: at each count the decimal
    // nearest to b's value, then its neighbours (0.5 for the byte 128, whose
    // value is 0.50196, as 0.5 x 255 = 127.5 rounds up to it).
    const double value = static_cast<double>(b) * info.perByteNumerator / info.perByteDenominator;
    int64_t scale = 1;
    for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10) {
        const int64_t nearest = static_cast<int64_t>(std::floor(value * static_cast<double>(scale) + 0.5));
        for (const int64_t k : {nearest, nearest - 1, nearest + 1}) {
            if (k < 0) continue;
            std::string candidate = std::to_string(k / scale);
            if (decimals > 0) {
                const std::string digits = std::to_string(k % scale);
                candidate += '.';
                candidate.append(static_cast<size_t>(decimals) - digits.size(), '0');
                candidate += digits;
            }
            uint8_t back = 0;
            bool inRange = false;
            if (decimalByte(info, candidate, back, inRange) && inRange && back == b) return candidate;
        }
    }
    return "";
}
