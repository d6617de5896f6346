// The command-line parser every velta program shares (tools/cli), against
// velta's own option table or one shaped like the tools' tables (a short
// value option, long value options, flags with and without short names, so
// grouping is tried). The first byte picks the table; the rest is split at
// zero bytes into arguments. An accepted line holds only the table's
// options, each value option once and with a value, and parses again to the
// same result from its canonical form (--name=value ... -- operands); a
// refused one names the argument at fault. The help text lists every option.
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/cli/Arguments.h"
#include "tools/cli/HelpText.h"

namespace {

const Option kToolOptions[] = {
    {"builtin", 0, "NAME", "a built-in program"},
    {"output", 'o', "FILE", "the output file"},
    {"layers", 0, "FILE", "every layer, raw"},
    {"init", 0, "FILE", "starting layers"},
    {"disasm", 'd', nullptr, "list the instructions"},
    {"time", 0, nullptr, "time each instruction"},
    {"mask", 'm', nullptr, "mask mode"},
};
const ProgramInfo kToolProgram = {"velta-fuzz", "[options] FILE", "A table shaped like the tools' tables.",
                                  kToolOptions, "Notes."};

constexpr size_t kMaxArguments = 24;

bool sameOption(const Option* a, const Option* b) { return std::string(a->name) == b->name; }

bool inTable(const ProgramInfo& program, const Option* option) {
    for (std::span<const Option> table : {program.options, standardOptions()})
        for (const Option& row : table)
            if (&row == option) return true;
    return false;
}

Arguments parse(const ProgramInfo& program, const std::vector<std::string>& arguments, bool& ok, std::string& error) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    Arguments parsed;
    ok = parseArguments(program, static_cast<int>(arguments.size()), argv.data(), parsed, error);
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const ProgramInfo& program = data[0] & 1 ? kToolProgram : kVeltaProgram;
    std::vector<std::string> arguments{program.name};
    std::string current;
    for (size_t i = 1; i < size && arguments.size() < kMaxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && arguments.size() < kMaxArguments) arguments.push_back(current);

    bool ok = false;
    std::string error;
    const Arguments parsed = parse(program, arguments, ok, error);
    if (!ok) {
        FUZZ_EXPECT(!error.empty());
        FUZZ_EXPECT(error.find("option '") != std::string::npos);
        return 0;
    }
    FUZZ_EXPECT(error.empty());
    std::vector<std::string> canonical{program.name};
    for (size_t i = 0; i < parsed.given().size(); ++i) {
        const GivenOption& given = parsed.given()[i];
        FUZZ_EXPECT(inTable(program, given.option));
        if (given.option->valueName) {
            FUZZ_EXPECT(!given.value.empty());
            for (size_t j = 0; j < i; ++j) FUZZ_EXPECT(!sameOption(parsed.given()[j].option, given.option));
            FUZZ_EXPECT(parsed.value(given.option->name) == given.value);
            canonical.push_back(std::string("--") + given.option->name + "=" + given.value);
        } else {
            FUZZ_EXPECT(given.value.empty());
            canonical.push_back(std::string("--") + given.option->name);
        }
        FUZZ_EXPECT(parsed.has(given.option->name));
    }
    canonical.push_back("--");
    canonical.insert(canonical.end(), parsed.operands().begin(), parsed.operands().end());

    bool okAgain = false;
    std::string errorAgain;
    const Arguments again = parse(program, canonical, okAgain, errorAgain);
    FUZZ_EXPECT(okAgain);
    FUZZ_EXPECT(again.operands() == parsed.operands());
    FUZZ_EXPECT(again.given().size() == parsed.given().size());
    for (size_t i = 0; i < again.given().size(); ++i) {
        FUZZ_EXPECT(again.given()[i].option == parsed.given()[i].option);
        FUZZ_EXPECT(again.given()[i].value == parsed.given()[i].value);
    }

    if (parsed.help()) {
        const std::string help = helpText(program);
        for (std::span<const Option> table : {program.options, standardOptions()})
            for (const Option& row : table) FUZZ_EXPECT(help.find(std::string("--") + row.name) != std::string::npos);
        FUZZ_EXPECT(usageLine(program).rfind(std::string("Usage: ") + program.name, 0) == 0);
    }
    return 0;
}
