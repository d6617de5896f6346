/*
 * Holds the option rows shared by all programs, and returns the version text from the
 * VELTA_VERSION macro.
 */
#include "tools/cli/Option.h"

namespace {

const Option kStandard[] = {
    {"help", 'h', nullptr, "print this help and exit"},
    {"version", 0, nullptr, "print the program's name and version and exit"},
};

}  // namespace

std::span<const Option> standardOptions() { return kStandard; }

const char* veltaVersion() { return VELTA_VERSION; }
