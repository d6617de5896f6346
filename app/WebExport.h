#pragma once
// velta --export-web SHOW DIR: the show as a folder any static web server
// plays (index.html, the web runtime, the show and every file it uses, the
// fonts its programs draw with and their licences), made complete beside DIR
// and then renamed into place, or not at all.
#include <cstdint>
#include <string>

struct WebExportSettings {
    std::string showPath;
    std::string folder;  // DIR
    bool quiet = false;  // no closing line
};

// An exit code (0, 1, 3, or 128+N after a signal); `failure` holds the one
// line to print when it is not 0. Ends within a file's copy of a signal,
// removing what it wrote.
int runWebExport(const WebExportSettings& settings, std::string& failure);
