#pragma once
// Whole-file reads and writes for the tool.
#include <cstdint>
#include <string>
#include <vector>

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
// Writes under a temporary name and renames, so a failed write leaves no
// file under the final name.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
