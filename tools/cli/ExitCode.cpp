/*
 * Keeps the wording of the exit codes in one static array, whose rows must be matched to the
 * ExitCode enum by hand.
 */
#include "tools/cli/ExitCode.h"

namespace {

const ExitCodeRow kRows[] = {
    {"0", "done"},
    {"1", "failure: unreadable or bad input, or a failed run"},
    {"2", "usage: a bad option or argument; nothing was done"},
    {"3", "output not written; nothing is left under its name"},
    {"128+N", "interrupted by signal N (130 for Ctrl-C, 143 for SIGTERM)"},
};

}  // namespace

std::span<const ExitCodeRow> exitCodeTable() { return kRows; }
