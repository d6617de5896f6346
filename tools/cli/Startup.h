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

// Print the help or the version to stdout; kExitDone (a failed write is
// found by finishStandardOutput).
int printHelp(const ProgramInfo& program);
int printVersion(const ProgramInfo& program);
// Prints "NAME: MESSAGE; see 'NAME --help'" to stderr, the message's
// control bytes and invalid UTF-8 escaped (printableText); kExitUsage.
int usageError(const ProgramInfo& program, const std::string& message);
// Prints "NAME: MESSAGE" to stderr, escaped the same way; returns `code`.
int reportFailure(const ProgramInfo& program, int code, const std::string& message);
