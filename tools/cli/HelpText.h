#pragma once
// --help and --version text, written from a program's table: the usage
// lines, the description, one line per option (more when its help has
// several), the notes and the exit codes.
#include <string>

#include "tools/cli/Option.h"

std::string helpText(const ProgramInfo& program);
// "velta-texgen 0.1.0\n"
std::string versionText(const ProgramInfo& program);
// One line: "Usage: NAME SYNOPSIS" (the first form only).
std::string usageLine(const ProgramInfo& program);
