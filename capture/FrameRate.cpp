#include "capture/FrameRate.h"

#include <cctype>

namespace {

// Digits only, at most 9 of them: keeps every product below in 64 bits.
bool parseCount(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value > 0;
}

}  // namespace

bool parseFrameRate(const std::string& text, FrameRate& rate) {
    const size_t slash = text.find('/');
    FrameRate parsed;
    if (slash == std::string::npos) {
        if (!parseCount(text, parsed.numerator)) return false;
        parsed.denominator = 1;
    } else if (!parseCount(text.substr(0, slash), parsed.numerator) ||
               !parseCount(text.substr(slash + 1), parsed.denominator)) {
        return false;
    }
    // At least one frame a second, so no two timeline events (over a second
    // apart) fall between two frames; at most 1000, so no two frames share a
    // millisecond.
    if (parsed.numerator < parsed.denominator || parsed.numerator > parsed.denominator * 1000) return false;
    rate = parsed;
    return true;
}

int32_t frameTimeMs(int64_t frame, const FrameRate& rate) {
    return static_cast<int32_t>(frame * 1000 * rate.denominator / rate.numerator);
}

int64_t framesBefore(int32_t endMs, const FrameRate& rate) {
    if (endMs <= 0) return 0;
    // Smallest k with k * 1000 * den / num >= endMs, i.e. k * 1000 * den >= endMs * num.
    const int64_t scaled = static_cast<int64_t>(endMs) * rate.numerator;
    const int64_t step = 1000 * rate.denominator;
    return (scaled + step - 1) / step;
}
