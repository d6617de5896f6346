#pragma once
// velta's options. No option keeps the designed behaviour (ask the question).
#include <string>

#include "app/Application.h"
#include "app/CaptureSettings.h"

struct CommandLine {
    RunOptions run;
    bool capture = false;  // --capture PATH: render off-screen into files instead of playing
    CaptureSettings captureSettings;
    bool help = false;
    bool version = false;
    std::string error;  // not empty: bad usage, with what was wrong
};

CommandLine parseCommandLine(int argc, const char* const* argv);

extern const char* const kUsage;     // one line
extern const char* const kHelpText;  // --help, several lines
