#pragma once
// A program from a file of either form: texture-language text (assembled) or
// a VTPG program file. Text is a file named *.vtx, or any file without the
// VTPG magic whose first word is "program" or a '#' comment.
#include <cstddef>
#include <string>

#include "texgen/ProgramFile.h"

// False with one line: "PATH:LINE:COLUMN: message" for a fault in a text,
// "PATH: message" otherwise. The program is not validated here; a program
// file's sizes are checked against memoryLimit as readProgramFile does.
bool loadProgram(const std::string& path, ProgramFile& program, std::string* error,
                 uint64_t memoryLimit = defaultMemoryLimit);

// Longer texts are refused unread (a path like /dev/zero never ends).
constexpr size_t maxProgramTextBytes = size_t{64} << 20;

// The file at `path` assembled as program text, whatever its name.
bool loadProgramText(const std::string& path, ProgramFile& program, std::string* error);

bool isProgramTextName(const std::string& path);
