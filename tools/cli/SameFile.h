#pragma once
// Outputs that would destroy an input or each other: `--asm src.vtx -o
// src.vtx` would replace the program text with its program file, and two
// outputs naming one file would keep only the one renamed last.
#include <string>
#include <vector>

struct NamedFile {
    const char* role;  // as the message names it: "the output", "--layers"
    std::string path;  // empty when not given
};

// True when both name the same regular file (by device and inode, through
// links), or, when neither exists yet, the same place. "-", devices and
// FIFOs are never the same file as anything: writing into them replaces
// nothing.
bool sameFile(const std::string& a, const std::string& b);

// Empty, or the usage fault naming the first output that is one of the
// inputs or an earlier output.
std::string checkOutputsApart(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);
