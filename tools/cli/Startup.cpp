#include "tools/cli/Startup.h"

#include <cstdio>

#include "tools/cli/HelpText.h"

std::optional<int> startProgram(const ProgramInfo& program, int argc, const char* const* argv, Arguments& arguments) {
    std::string error;
    if (!parseArguments(program, argc, argv, arguments, error)) return usageError(program, error);
    if (arguments.help()) return printHelp(program);
    if (arguments.version()) return printVersion(program);
    return std::nullopt;
}

int printHelp(const ProgramInfo& program) {
    std::fputs(helpText(program).c_str(), stdout);
    return kExitDone;
}

int printVersion(const ProgramInfo& program) {
    std::fputs(versionText(program).c_str(), stdout);
    return kExitDone;
}

int usageError(const ProgramInfo& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s; see '%s --help'\n", program.name, message.c_str(), program.name);
    return kExitUsage;
}

int reportFailure(const ProgramInfo& program, int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.name, message.c_str());
    return code;
}
