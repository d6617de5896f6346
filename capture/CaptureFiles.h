#pragma once
// File names for capture output: nothing is written under a final name until
// it is whole, so temporaries live next to the target (same file system, so
// the last step is a rename) under names nobody else uses.
#include <functional>
#include <string>
#include <vector>

#include "tools/cli/OutputFile.h"  // directoryOf, baseNameOf

// A hidden name in `directory` for this process: ".velta-<pid>-<tag>", the
// tag cut to kTemporaryTagLimit bytes (as the tools cut theirs) so that the
// temporary of any name that may exist can be made too.
std::string temporaryName(const std::string& directory, const std::string& tag);
constexpr size_t kTemporaryTagLimit = 200;
// Where the temporaries of the output `path` are made: beside it, so that
// the last step is a rename, unless it is a device or FIFO (written into,
// never replaced): then in $TMPDIR, or /tmp.
std::string temporaryFolderFor(const std::string& path);
// An existing regular file (through links) that this user may not write
// cannot be replaced, as with the tools: false with the reason.
bool checkReplaceable(const std::string& path, std::string& error);
// Puts `finished`, a complete file among the temporaries, in place as the
// output `path` (moveIntoOutput's rules: renamed over a file, keeping its
// permissions; written into a device, a FIFO or a link's target). A FIFO's
// reader is waited for, and room in it, asking `stop` a few times a second:
// true from it ends the wait, with the error "stopped". `finished` is gone
// afterwards either way.
bool deliverOutput(const std::string& finished, const std::string& path, const std::function<bool()>& stop,
                   std::string& error);
// True when a file can be made in `directory`; otherwise false with a
// one-line reason (missing, not a directory, not writable).
bool checkWritableDirectory(const std::string& directory, std::string& error);
// Makes `directory` and any missing parents (mode 0777 less the umask). The
// folders it made are appended to `made`, outermost first, so that a failed
// capture can take them away again; false with a one-line reason.
bool makeDirectories(const std::string& directory, std::vector<std::string>& made, std::string& error);
// Removes the folders makeDirectories made, innermost first, as far as they
// are empty.
void removeDirectories(const std::vector<std::string>& made);
