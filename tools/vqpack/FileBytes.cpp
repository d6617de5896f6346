#include "tools/vqpack/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/cli/OutputFile.h"

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        if (error) *error = "read error";
        return false;
    }
    return true;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::string why;
    if (writeOutputFile(path, bytes.data(), bytes.size(), why)) return true;
    if (error) *error = why;
    return false;
}
