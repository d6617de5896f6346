#pragma once
// Parsing a command line against an option table. Long options take
// "--name value" and "--name=value", short ones "-o value" and "-ovalue"
// (flags may be grouped: "-ab"); "--" ends the options; "-" alone is an
// operand (standard input or output). An option's value may start with a
// dash ("-o -"). A value option given twice is an error.
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli/Option.h"

struct GivenOption {
    const Option* option;
    std::string value;  // empty for an option without a value
};

// Options are looked up by their long names. A name that is not in the
// table parsed against (or the value of an option that takes none) is the
// program's own fault, which no command line would ever show: the lookup
// says so on standard error and aborts, so a misspelt name fails the first
// test that reaches it instead of never matching.
class Arguments {
public:
    // True when the option (by long name) was given.
    bool has(std::string_view name) const;
    // The value given to the option; `otherwise` when it was not given.
    std::string value(std::string_view name, std::string_view otherwise = {}) const;
    const std::vector<GivenOption>& given() const { return given_; }
    const std::vector<std::string>& operands() const { return operands_; }

    bool help() const { return has("help"); }
    bool version() const { return has("version"); }

private:
    friend bool parseArguments(const ProgramInfo&, int, const char* const*, Arguments&, std::string&);
    // The row named `name`, which must be there (and take a value when `withValue`).
    const Option& row(std::string_view name, bool withValue) const;

    const ProgramInfo* program_ = nullptr;  // the table parsed against
    std::vector<GivenOption> given_;
    std::vector<std::string> operands_;
};

// argv[1] to argv[argc - 1] against the program's table (and the standard
// options). False with `error` naming the argument at fault.
bool parseArguments(const ProgramInfo& program, int argc, const char* const* argv, Arguments& arguments,
                    std::string& error);
