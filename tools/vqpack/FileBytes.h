#pragma once
// Whole-file reads and writes for the tool.
#include <cstdint>
#include <string>
#include <vector>

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
// Writes as an OutputFile: a failed write leaves no file under the final
// name, and a device or a link's target is written into, not replaced.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
