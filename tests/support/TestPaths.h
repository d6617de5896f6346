#pragma once
#include <string>

// Source tree root (for stored reference files) and build tree root (for the
// programs under test), from the test environment.
std::string sourceDir();
std::string binaryDir();
// A fresh empty directory under the build tree for one test's files, its
// own even when another running case asks for the same name.
std::string makeTempDir(const std::string& name);
