#pragma once
// The start of every velta program's main: parse the command line, answer
// --help and --version, and report usage errors the same way everywhere
// (one line on stderr naming the fault, with a pointer to --help).
#include <optional>
#include <string>

#include "tools/cli/Arguments.h"
#include "tools/cli/ExitCode.h"

// Parses argv into `arguments`. Returns the exit code when the program is
// done already (--help or --version printed, or a usage error reported);
// std::nullopt when it should go on.
std::optional<int> startProgram(const ProgramInfo& program, int argc, const char* const* argv, Arguments& arguments);

// Prints the help to stdout; kExitDone.
int printHelp(const ProgramInfo& program);
// Prints "NAME VERSION" to stdout; kExitDone.
int printVersion(const ProgramInfo& program);
// Prints "NAME: MESSAGE; see 'NAME --help'" to stderr; kExitUsage.
int usageError(const ProgramInfo& program, const std::string& message);
// Prints "NAME: MESSAGE" to stderr; returns `code`.
int reportFailure(const ProgramInfo& program, int code, const std::string& message);
