#pragma once
// A program from a file of either form: texture-language text (assembled) or
// a VTPG program file. Text is a file named *.vtx, or any file without the
// VTPG magic whose first word is "program" or a '#' comment (after an
// optional UTF-8 byte order mark). The file is opened and read once, so a
// pipe or FIFO serves as well as a file; the path "-" is standard input.
#include <cstddef>
#include <string>

#include "texgen/ProgramFile.h"

// False with one line: "PATH:LINE:COLUMN: message" for a fault in a text,
// "PATH: message" otherwise ("standard input" for "-"). The program is not
// validated here. A program file's sizes are checked against memoryLimit as
// readProgramFile does; an assembled text's layers and picture too (for
// ProgramUse::List only the instruction stream).
bool loadProgram(const std::string& path, ProgramFile& program, std::string* error,
                 uint64_t memoryLimit = defaultMemoryLimit, ProgramUse use = ProgramUse::Run);

// Longer texts are refused unread (a path like /dev/zero never ends).
constexpr size_t maxProgramTextBytes = size_t{64} << 20;

// The file at `path` assembled as program text, whatever its name.
bool loadProgramText(const std::string& path, ProgramFile& program, std::string* error,
                     uint64_t memoryLimit = defaultMemoryLimit, ProgramUse use = ProgramUse::Run);

bool isProgramTextName(const std::string& path);

// How messages name the input `path`: "standard input" for "-".
std::string programInputName(const std::string& path);
