/*
 * Reads argv once, left to right, into given options and operands, and answers later lookups by
 * name. Each given option is stored as a pointer to its table row, and has() and value() turn a
 * name into a row and compare addresses. The ProgramInfo and its table must therefore outlive the
 * Arguments. parseArguments() has to run before any lookup, since row() aborts without a table.
 */
#include "tools/cli/Arguments.h"

#include <cstdio>
#include <cstdlib>

namespace {

const Option* findLong(const ProgramInfo& program, std::string_view name) {
    // The program's own rows come first, so one named like a standard option would win. Names must
    // match in full; abbreviations are not accepted.
    for (std::span<const Option> table : {program.options, standardOptions()})
        for (const Option& option : table)
            if (name == option.name) return &option;
    return nullptr;
}

const Option* findShort(const ProgramInfo& program, char name) {
    for (std::span<const Option> table : {program.options, standardOptions()})
        for (const Option& option : table)
            if (option.shortName != 0 && option.shortName == name) return &option;
    return nullptr;
}

std::string shown(const Option& option) { return std::string("--") + option.name; }

}  // namespace

const Option& Arguments::row(std::string_view name, bool withValue) const {
    const Option* option = program_ ? findLong(*program_, name) : nullptr;
    if (option && (!withValue || option->valueName)) return *option;
    // The name is printed with an explicit length because a string_view need not be
    // zero-terminated.
    std::fprintf(stderr, "%s: option '--%.*s' is looked up %s\n", program_ ? program_->name : "velta",
                 static_cast<int>(name.size()), name.data(),
                 option     ? "for a value it does not take"
                 : program_ ? "but is not in the option table"
                            : "before the command line is parsed");
    std::abort();
}

bool Arguments::has(std::string_view name) const {
    const Option& option = row(name, false);
    for (const GivenOption& given : given_)
        if (given.option == &option) return true;
    return false;
}

std::string Arguments::value(std::string_view name, std::string_view otherwise) const {
    const Option& option = row(name, true);
    // The first match is enough: parsing refuses a second value for the same option.
    for (const GivenOption& given : given_)
        if (given.option == &option) return given.value;
    return std::string(otherwise);
}

bool parseArguments(const ProgramInfo& program, int argc, const char* const* argv, Arguments& arguments,
                    std::string& error) {
    arguments = Arguments();
    // Set before any option is added: add() calls has(), which aborts while program_ is null.
    arguments.program_ = &program;
    auto add = [&](const Option& option, std::string value) {
        // Flags skip both checks, so a repeated flag is accepted and recorded again. An empty
        // value counts as missing, which makes "--output=" an error.
        if (option.valueName) {
            if (value.empty()) {
                error = "option '" + shown(option) + "' needs a value";
                return false;
            }
            if (arguments.has(option.name)) {
                error = "option '" + shown(option) + "' given twice";
                return false;
            }
        }
        arguments.given_.push_back({&option, std::move(value)});
        return true;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        // An empty argument and a lone "-" are operands, and after "--" so is everything else,
        // dashes or not.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            arguments.operands_.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg[1] == '-') {
            const size_t equals = arg.find('=');
            // Only the first '=' separates: in "--output=a=b" it is at index 8, so the name is the
            // 6 characters from index 2 and the value is "a=b".
            const std::string_view name = arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
            const Option* option = findLong(program, name);
            if (!option) {
                error = "unknown option '" + std::string(arg.substr(0, equals)) + "'";
                return false;
            }
            std::string value;
            if (equals != std::string_view::npos) {
                if (!option->valueName) {
                    error = "option '" + shown(*option) + "' takes no value";
                    return false;
                }
                value = std::string(arg.substr(equals + 1));
            } else if (option->valueName) {
                // The next argument is taken as the value whatever it looks like, even "--"; the
                // increment below keeps the loop from reading it again.
                if (i + 1 >= argc || !argv[i + 1]) {
                    error = "option '" + shown(*option) + "' needs a value";
                    return false;
                }
                value = argv[++i];
            }
            if (!add(*option, std::move(value))) return false;
        } else {
            // One or more short options; the first that takes a value takes
            // the rest of the argument or the next one.
            for (size_t k = 1; k < arg.size(); ++k) {
                const Option* option = findShort(program, arg[k]);
                if (!option) {
                    error = "unknown option '-" + std::string(1, arg[k]) + "'";
                    return false;
                }
                if (!option->valueName) {
                    if (!add(*option, {})) return false;
                    continue;
                }
                std::string value;
                // "-ofile" gives "file", and "-o=file" gives "=file", since '=' has no special
                // meaning after a short option.
                if (k + 1 < arg.size()) {
                    value = std::string(arg.substr(k + 1));
                } else if (i + 1 < argc && argv[i + 1]) {
                    value = argv[++i];
                } else {
                    error = "option '-" + std::string(1, arg[k]) + "' needs a value";
                    return false;
                }
                if (!add(*option, std::move(value))) return false;
                // The rest of this argument, if any, was the value and must not be read as further
                // flags.
                break;
            }
        }
    }
    return true;
}
