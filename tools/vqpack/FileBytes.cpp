/*
 * Reads a file in chunks of up to 64 KiB under a byte limit, turning each failure into false plus
 * a reason when the caller passed a place for one.
 */
#include "tools/vqpack/FileBytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

bool readFileBytes(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        setError(error, std::strerror(errno));
        return false;
    }
    // fopen opens a directory for reading on Linux; say so rather than
    // leaving it to the first read.
    struct stat status;
    if (fstat(fileno(in), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(in);
        setError(error, std::strerror(EISDIR));
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    std::size_t got = 0;
    bool tooLong = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        // bytes never holds more than maxBytes, so the subtraction cannot wrap. With a limit of
        // 100000 and a full first chunk, the second may bring 34464 bytes; one more is too long.
        if (got > maxBytes - bytes.size()) {
            tooLong = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // Saved at once, because fclose may overwrite errno before the reason is turned into text.
    const int readErrno = errno;
    const bool failed = !tooLong && std::ferror(in) != 0;
    std::fclose(in);
    if (tooLong) {
        bytes.clear();
        setError(error, "longer than " + std::to_string(maxBytes) + " bytes");
        return false;
    }
    if (failed) {
        setError(error, std::strerror(readErrno));
        return false;
    }
    return true;
}

