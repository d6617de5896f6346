#pragma once
// velta's options. No option keeps the designed behaviour (ask the question).
#include <string>

#include "app/Application.h"
#include "capture/CaptureSettings.h"
#include "tools/cli/Option.h"

struct CommandLine {
    RunOptions run;
    bool capture = false;  // --capture PATH: render off-screen into files instead of playing
    CaptureSettings captureSettings;
    bool help = false;
    bool version = false;
    std::string error;  // not empty: bad usage, with what was wrong
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// velta's option table, usage lines and description: what --help shows.
extern const ProgramInfo kVeltaProgram;
