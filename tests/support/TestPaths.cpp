#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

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
    // ctest runs every case in a process of its own, side by side: the
    // running case's name keeps two cases that ask for the same name apart.
    std::string unique = name;
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        unique += std::string(".") + test->test_suite_name() + "." + test->name();
        for (char& c : unique)
            if (c == '/') c = '_';
    }
    fs::path dir = fs::path(binaryDir()) / "test-tmp" / unique;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}
