#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

std::string sourceDir() {
    const char* dir = std::getenv("VELTA_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string binaryDir() {
    const char* dir = std::getenv("VELTA_BINARY_DIR");
    return dir ? dir : ".";
}

std::string makeTempDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(binaryDir()) / "test-tmp" / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}
