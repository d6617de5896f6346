// The velta executable: options, then the show (or its capture).
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/Capture.h"
#include "app/CommandLine.h"
#include "tools/cli/StandardOutput.h"
#include "tools/cli/Startup.h"

int main(int argc, char** argv) {
    guardStandardStreams();
    CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty()) return usageError(kVeltaProgram, commandLine.error);
    if (commandLine.help) return finishStandardOutput(kVeltaProgram, printHelp(kVeltaProgram));
    if (commandLine.version) return finishStandardOutput(kVeltaProgram, printVersion(kVeltaProgram));
    std::string failure;
    int code = commandLine.capture ? runCapture(commandLine.captureSettings, failure)
                                   : runApplication(commandLine.run, failure);
    if (!failure.empty()) reportFailure(kVeltaProgram, code, failure);
    return code;
}
