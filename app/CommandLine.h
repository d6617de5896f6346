#pragma once
// velta's options. No option keeps the designed behaviour (ask the question).
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/WebExport.h"
#include "capture/CaptureSettings.h"
#include "tools/cli/Option.h"

struct CommandLine {
    RunOptions run;
    bool capture = false;  // --capture PATH: render off-screen into files instead of playing
    CaptureSettings captureSettings;
    std::string showPath;  // SHOW or --show SHOW; empty: the built-in show
    bool exportWeb = false;  // --export-web DIR: the show as a web page, nothing played
    WebExportSettings webExport;
    bool printShow = false;    // --print-show: the built-in show's text to standard output
    bool printLanguage = false;  // --print-language: the show language's reference card
    bool help = false;
    bool version = false;
    std::string error;  // not empty: bad usage, with what was wrong
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// Gives the options the show they play: its music unless --music chose
// another, and the limits of --start, --loop, --from and --to checked
// against its length. False with a usage error.
bool useShow(CommandLine& commandLine, std::shared_ptr<const ShowModel> show, std::string& error);

// velta's option table, usage lines and description: what --help shows.
extern const ProgramInfo kVeltaProgram;
