#pragma once
// What reading a file made by someone else may make velta allocate. Readers
// check the sizes a file declares against a limit before they allocate
// anything for it, so a small file cannot ask for more memory than the
// machine has; the tools can set the limit, the default suits every picture
// and program the show itself uses many times over.
#include <cstdint>
#include <string>

constexpr uint64_t defaultMemoryLimit = uint64_t{1} << 30;  // 1 GiB

// A size as the tools take it (--max-memory): a whole number of bytes, or of
// KiB, MiB or GiB with the suffix K, M or G ("512M", "2G"). False for
// anything else, for 0 and for more than 2^63 bytes.
bool parseMemorySize(const std::string& text, uint64_t& bytes);

// Whole MiB, MiB to one decimal rounded up (so nothing over a limit reads as
// equal to it), or bytes below one MiB: "1024 MiB", "64.5 MiB", "512 bytes".
std::string describeBytes(uint64_t bytes);

// "WHAT needs 4096 MiB, over the memory limit of 1024 MiB": the one-line
// reason a reader gives when `bytes` is past `limit`.
std::string overMemoryLimit(const std::string& what, uint64_t bytes, uint64_t limit);

// A reader's `reason` given `share` of `limit` (what the pictures before it
// left): its "over the memory limit of SHARE" becomes "over the SHARE left of
// the memory limit of LIMIT", so that a share of 0 bytes does not read as the
// limit. Other reasons are returned as they are.
std::string inShareOfMemoryLimit(const std::string& reason, uint64_t share, uint64_t limit);
