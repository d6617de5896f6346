#include "image/MemoryLimit.h"

namespace {

// Whole MiB (rounded up, so nothing over the limit reads as equal to it),
// or bytes below one MiB.
std::string describeBytes(uint64_t bytes) {
    constexpr uint64_t mib = uint64_t{1} << 20;
    if (bytes < mib) return std::to_string(bytes) + " bytes";
    return std::to_string(bytes / mib + (bytes % mib != 0)) + " MiB";
}

}  // namespace

std::string overMemoryLimit(const std::string& what, uint64_t bytes, uint64_t limit) {
    return what + " needs " + describeBytes(bytes) + ", over the memory limit of " + describeBytes(limit);
}
