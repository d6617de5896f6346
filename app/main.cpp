// The velta executable: options, then the show (or its capture).
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/Capture.h"
#include "app/CommandLine.h"

#ifndef VELTA_VERSION
#define VELTA_VERSION "0.1.0"
#endif

int main(int argc, char** argv) {
    CommandLine commandLine = parseCommandLine(argc, argv);
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "velta: %s; %s\n", commandLine.error.c_str(), kUsage);
        return 2;
    }
    if (commandLine.help) {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (commandLine.version) {
        std::puts("velta " VELTA_VERSION);
        return 0;
    }
    std::string failure;
    int code = commandLine.capture ? runCapture(commandLine.captureSettings, failure)
                                   : runApplication(commandLine.run, failure);
    if (!failure.empty()) std::fprintf(stderr, "velta: %s\n", failure.c_str());
    return code;
}
