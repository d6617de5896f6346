#pragma once
// Whole-file reads for the tool. Every failure comes with its
// reason (the system's, where there is one) in *error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads at most maxBytes: a longer file (or an endless one such as
// /dev/zero) is refused once maxBytes + 1 bytes have come, before more is
// held. A directory is refused before anything is read.
bool readFileBytes(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes, std::string* error);
