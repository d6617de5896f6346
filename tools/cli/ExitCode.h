#pragma once
// The exit codes of every velta program, and the table that --help and the
// documents (docs/command-line.md) show for them.
#include <span>

enum ExitCode : int {
    kExitDone = 0,
    kExitFailure = 1,           // unreadable or bad input, or a failed run
    kExitUsage = 2,             // a bad option or argument; nothing was done
    kExitOutputNotWritten = 3,  // the output could not be written; nothing is left under its name
    kExitSignalBase = 128,      // + the signal's number when a signal ended the run
};

// What a shell reports for a program ended by `signal` (130 for SIGINT).
constexpr int exitCodeForSignal(int signal) { return kExitSignalBase + signal; }

struct ExitCodeRow {
    const char* code;     // "0", "128+N"
    const char* meaning;  // one line
};

// In order, as --help lists them.
std::span<const ExitCodeRow> exitCodeTable();
