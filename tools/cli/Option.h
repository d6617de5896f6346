#pragma once
// A program's command line as data: one row per option. The parser reads the
// table and --help is written from it, so adding an option is adding a row
// (and reading its value).
#include <span>

struct Option {
    const char* name;       // long name without the dashes: "output" for --output
    char shortName;         // 'o' for -o; 0 when it has none
    const char* valueName;  // its value as --help shows it ("FILE"); nullptr for an option without a value
    const char* help;       // what it does; '\n' starts another line
};

struct ProgramInfo {
    const char* name;                 // "velta-texgen"
    const char* synopsis;             // what follows the name on the usage line; '\n' between several forms
    const char* description;          // a paragraph or two after the usage lines
    std::span<const Option> options;  // every program also has -h/--help and --version
    const char* notes = nullptr;      // after the options: formats and the like; nullptr for none
};

// -h/--help and --version, which every program takes.
std::span<const Option> standardOptions();

// "0.1.0", the project's version.
const char* veltaVersion();
