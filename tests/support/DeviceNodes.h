#pragma once
#include <string>

// A character device ("null" or "full") for a test to write into, made in
// the test's own folder: run as root, a fault that replaced an output by
// rename would otherwise replace the machine's /dev/null. Without the right
// to make device nodes the system's own is used, which such a fault could
// not replace either. An empty string when a node could not be made or used.
std::string testDevice(const std::string& dir, const std::string& name);
