#pragma once
// The velta program a benchmark runs: $VELTA_BINARY, else the one built
// beside the benchmark (or one folder up), else velta on PATH.
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string veltaBinary() {
    namespace fs = std::filesystem;
    if (const char* given = std::getenv("VELTA_BINARY")) return fs::absolute(given).string();
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const fs::path dir = fs::path(std::string(self, length > 0 ? static_cast<size_t>(length) : 0)).parent_path();
    for (const fs::path& candidate : {dir / "velta", dir.parent_path() / "velta"})
        if (fs::exists(candidate)) return candidate.string();
    return "velta";
}
