#pragma once
// Standard output as the programs write it: every write checked, and the
// final flush and close too, so that a full disk, /dev/full or a closed
// stdout ends the program with exit 3 and one line instead of a listing cut
// short without a word.
#include <string_view>

#include "tools/cli/Option.h"

// At the start of main: a standard stream that is closed gets a placeholder
// on /dev/null opened the wrong way round (so that its writes or reads fail
// as the closed stream's would), and no file the program opens can take its
// number and receive what was meant for the terminal.
void guardStandardStreams();

// Writes `text` to stdout; false (and the fault remembered for
// finishStandardOutput) when it could not.
bool printStandardOutput(std::string_view text);

// Remembers a failed write to stdout made another way (errno of the write).
void noteStandardOutputFault(int error);

// At the end of main: flushes and closes stdout. When `code` is kExitDone
// and a write, the flush or the close failed, prints "NAME: cannot write
// standard output: REASON" and returns kExitOutputNotWritten; otherwise
// returns `code`.
int finishStandardOutput(const ProgramInfo& program, int code);
