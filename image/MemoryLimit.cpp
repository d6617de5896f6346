/*
 * Parses memory sizes, formats byte counts and words the reasons for refusing one.
 * inShareOfMemoryLimit recognises a reason from overMemoryLimit by rebuilding its ending, so the
 * two wordings must change together. Both format sizes with describeBytes, so equal counts match
 * as text.
 */
#include "image/MemoryLimit.h"

std::string describeBytes(uint64_t bytes) {
    constexpr uint64_t mib = uint64_t{1} << 20;
    if (bytes < mib) return std::to_string(bytes) + " bytes";
    if (bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    uint64_t whole = bytes / mib;
    // Adding mib - 1 rounds up: 1 MiB plus 1 byte gives "1.1 MiB".
    uint64_t tenths = (bytes % mib * 10 + mib - 1) / mib;
    // One byte under 2 MiB rounds to ten tenths, carried to read "2.0 MiB".
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return std::to_string(whole) + "." + std::to_string(tenths) + " MiB";
}

bool parseMemorySize(const std::string& text, uint64_t& bytes) {
    size_t digits = 0;
    uint64_t value = 0;
    constexpr uint64_t most = uint64_t{1} << 63;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        const uint64_t digit = static_cast<uint64_t>(text[digits] - '0');
        // Tested before multiplying, so the new value stays within 2^63 and cannot wrap.
        if (value > (most - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (digits == 0 || value == 0) return false;
    int shift = 0;
    if (digits + 1 == text.size()) {
        const char suffix = text[digits];
        shift = suffix == 'K' ? 10 : suffix == 'M' ? 20 : suffix == 'G' ? 30 : -1;
        if (shift < 0) return false;
    } else if (digits != text.size()) {
        return false;
    }
    // With G, 8589934592 (2^33) still passes, giving exactly 2^63; on failure bytes stays
    // untouched.
    if (value > (most >> shift)) return false;
    bytes = value << shift;
    return true;
}

std::string overMemoryLimit(const std::string& what, uint64_t bytes, uint64_t limit) {
    return what + " needs " + describeBytes(bytes) + ", over the memory limit of " + describeBytes(limit);
}

std::string inShareOfMemoryLimit(const std::string& reason, uint64_t share, uint64_t limit) {
    const std::string tail = ", over the memory limit of " + describeBytes(share);
    // The length test keeps the unsigned subtraction after it from wrapping.
    if (share == limit || reason.size() < tail.size() || reason.compare(reason.size() - tail.size(), tail.size(), tail) != 0)
        return reason;
    return reason.substr(0, reason.size() - tail.size()) + ", over the " + describeBytes(share) +
           " left of the memory limit of " + describeBytes(limit);
}
