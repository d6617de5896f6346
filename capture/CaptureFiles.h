#pragma once
// File names for capture output: nothing is written under a final name until
// it is whole, so temporaries live next to the target (same file system, so
// the last step is a rename) under names nobody else uses.
#include <string>
#include <vector>

#include "tools/cli/OutputFile.h"  // directoryOf, baseNameOf

// A hidden name in `directory` for this process: ".velta-<pid>-<tag>". The
// tag keeps the target's extension where a tool chooses the format by it.
std::string temporaryName(const std::string& directory, const std::string& tag);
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
