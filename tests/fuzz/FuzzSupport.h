#pragma once
// What every fuzz target shares. A failed expectation aborts, which libFuzzer
// reports as a crash with the input saved and the replay reports as a failed
// test. Readers that only take a path are handed the input through an
// in-memory file, so a run touches no disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define FUZZ_EXPECT(condition) \
    ((condition) ? static_cast<void>(0) : fuzzsupport::expectationFailed(#condition, __FILE__, __LINE__))

namespace fuzzsupport {

[[noreturn]] inline void expectationFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, what);
    std::abort();
}

// An anonymous memory file; path() opens it afresh (offset 0) with fopen.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {
        if (fd_ < 0) expectationFailed("memfd_create", __FILE__, __LINE__);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the contents with these bytes and returns the path.
    const std::string& hold(const uint8_t* data, size_t size) {
        if (ftruncate(fd_, 0) != 0) expectationFailed("ftruncate", __FILE__, __LINE__);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) expectationFailed("pwrite", __FILE__, __LINE__);
            done += static_cast<size_t>(n);
        }
        return path_;
    }
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

// A private directory for outputs that are written by name (the writers
// rename a temporary file into place); removed when the process ends.
inline const std::string& scratchDirectory() {
    static const std::string dir = [] {
        // Memory-backed when the system has it: a write per input should not wait for a disk.
        const char* base = std::getenv("TMPDIR");
        std::error_code ignored;
        const std::string folder = base && *base ? base : std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "/tmp";
        std::string pattern = folder + "/velta-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) expectationFailed("mkdtemp", __FILE__, __LINE__);
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern;
    }();
    return dir;
}

inline std::vector<uint8_t> readAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(in);
    }
    return bytes;
}

}  // namespace fuzzsupport
