#pragma once
// A program run as a user runs it, through the shell, and what it left.
#include <string>

struct ProgramRun {
    int exitCode = -1;  // -1 when a signal ended it
    std::string out;
    std::string err;
};

// A file's bytes; empty when it cannot be read.
std::string readText(const std::string& path);

// Runs `command` with the shell (std::system). The command sends its
// standard output to `outPath` and its standard error to `errPath`; both
// are read back.
ProgramRun runCommand(const std::string& command, const std::string& outPath, const std::string& errPath);
