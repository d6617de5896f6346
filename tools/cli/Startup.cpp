/*
 * Carries a program from its command line to either an exit code or the go-ahead to run. Help and
 * version go through the checked stdout path, errors to stderr as one built line.
 */
#include "tools/cli/Startup.h"

#include <cstdio>

#include "tools/cli/HelpText.h"
#include "tools/cli/PrintableText.h"
#include "tools/cli/StandardOutput.h"

std::optional<int> startProgram(const ProgramInfo& program, int argc, const char* const* argv, Arguments& arguments) {
    std::string error;
    // Parsing comes first, so a faulty command line is reported as a usage error even when it also
    // asks for help.
    if (!parseArguments(program, argc, argv, arguments, error)) return usageError(program, error);
    if (arguments.help()) return printHelp(program);
    if (arguments.version()) return printVersion(program);
    return std::nullopt;
}

int printHelp(const ProgramInfo& program) {
    printStandardOutput(helpText(program));
    return kExitDone;
}

int printVersion(const ProgramInfo& program) {
    printStandardOutput(versionText(program));
    return kExitDone;
}

int usageError(const ProgramInfo& program, const std::string& message) {
    // Only the message is escaped, as it may quote arguments; the program's name is printed as it
    // stands.
    const std::string line =
        std::string(program.name) + ": " + printableText(message) + "; see '" + program.name + " --help'\n";
    std::fputs(line.c_str(), stderr);
    return kExitUsage;
}

int reportFailure(const ProgramInfo& program, int code, const std::string& message) {
    const std::string line = std::string(program.name) + ": " + printableText(message) + "\n";
    std::fputs(line.c_str(), stderr);
    return code;
}
