#pragma once
// The exit codes of every velta program, and the table that --help and the
// documents (docs/command-line.md) show for them.
#include <span>

#include "signals/SignalExit.h"

enum ExitCode : int {
    kExitDone = 0,
    kExitFailure = 1,           // unreadable or bad input, or a failed run
    kExitUsage = 2,             // a bad option or argument; nothing was done
    kExitOutputNotWritten = 3,  // the output could not be written; nothing is left under its name
    kExitSignalBase = kSignalExitBase,  // + the signal's number when a signal ended the run (exitCodeForSignal)
};

struct ExitCodeRow {
    const char* code;     // "0", "128+N"
    const char* meaning;  // one line
};

// In order, as --help lists them.
std::span<const ExitCodeRow> exitCodeTable();
