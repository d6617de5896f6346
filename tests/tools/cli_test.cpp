// The command-line parser, help text and exit-code table that every velta
// program shares.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tools/cli/Arguments.h"
#include "tools/cli/ExitCode.h"
#include "tools/cli/HelpText.h"

using ::testing::HasSubstr;

namespace {

// Checks the command-line parser, the help writer and the exit-code table against one small
// made-up program. Most parser tests send an argument list through parse(), which flattens the
// outcome into strings that a table of cases can compare; the lookup tests call parseArguments
// directly, because they need the Arguments object itself. The help tests compare generated text
// with literal layouts. The last test holds the exit codes to fixed numbers and to the table in
// the documentation. The option and program tables are shared, so a change to either also changes
// the expected help text.
const Option kOptions[] = {
    {"output", 'o', "FILE", "where it goes"},
    {"layers", 0, "FILE", "raw layers"},
    {"quiet", 'q', nullptr, "say nothing"},
    {"verbose", 'v', nullptr, "say more"},
    {"no-vsync", 0, nullptr, "a flag with a dash in its name"},
};

// The newline in the usage text separates two forms: helpText puts "Usage:" before the first and
// "or:" before the second, while usageLine gives the first alone.
const ProgramInfo kProgram = {"velta-test", "[options] INPUT...\n--other-form", "Does a test.", kOptions,
                              "Notes after the options."};

// Options come before operands in items whatever their order on the command line, so {"a",
// "--quiet", "b"} gives "quiet=", "a", "b".
struct Parsed {
    bool ok = false;
    std::string error;
    // "name=value" per option given, in order, then "operand" per operand.
    std::vector<std::string> items;
};

// Puts a program name in front, since parsing starts after argv[0]. The items are collected
// whether or not parsing succeeded, so a test must look at ok as well. They are built as strings
// of their own because the Arguments object ends with this call.
Parsed parse(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"velta-test"};
    argv.insert(argv.end(), args.begin(), args.end());
    Arguments arguments;
    Parsed parsed;
    parsed.ok = parseArguments(kProgram, static_cast<int>(argv.size()), argv.data(), arguments, parsed.error);
    for (const GivenOption& given : arguments.given())
        parsed.items.push_back(std::string(given.option->name) + "=" + given.value);
    for (const std::string& operand : arguments.operands()) parsed.items.push_back(operand);
    return parsed;
}

// The brackets keep an empty argument visible in a failure message: {"--output", ""} shows as
// [--output][].
std::string joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string("[") + a + "]";
    return text;
}

TEST(Arguments, AcceptedForms) {
    struct Case {
        std::vector<const char*> args;
        std::vector<std::string> items;
    };
    // In a group of short options, letters are taken one by one until one needs a value, which is
    // then the rest of the word or, if nothing is left, the next argument. So "-qox" is q, then o
    // with "x", the same as "-qo" "x". A flag is recorded with an empty value, hence "quiet=".
    const Case cases[] = {
        {{}, {}},
        {{"in.png"}, {"in.png"}},
        {{"--output", "a.png"}, {"output=a.png"}},
        {{"--output=a.png"}, {"output=a.png"}},
        {{"--output=a=b.png"}, {"output=a=b.png"}},  // only the first '=' splits
        {{"-o", "a.png"}, {"output=a.png"}},
        {{"-oa.png"}, {"output=a.png"}},
        {{"-o", "-"}, {"output=-"}},                 // a value may look like an option
        {{"--output", "--quiet"}, {"output=--quiet"}},
        {{"-qv"}, {"quiet=", "verbose="}},           // grouped flags
        {{"-qo", "x"}, {"quiet=", "output=x"}},      // the value option ends the group
        {{"-qox"}, {"quiet=", "output=x"}},
        {{"-"}, {"-"}},                              // standard input or output is an operand
        {{"--", "--quiet", "-o"}, {"--quiet", "-o"}},  // -- ends the options
        {{"a", "--quiet", "b"}, {"quiet=", "a", "b"}},  // options and operands mix
        {{"--quiet", "--quiet"}, {"quiet=", "quiet="}},  // a flag may repeat
        {{"--no-vsync"}, {"no-vsync="}},
        {{"-h"}, {"help="}},
        {{"--help", "--version"}, {"help=", "version="}},
        {{""}, {""}},
    };
    // The checks are EXPECT, not ASSERT, so one failing form does not hide the others.
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        EXPECT_TRUE(parsed.ok) << joined(c.args) << ": " << parsed.error;
        EXPECT_EQ(parsed.items, c.items) << joined(c.args);
    }
}

TEST(Arguments, ErrorsNameTheArgumentAtFault) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // An unknown letter is named alone, so "-qx" reports '-x'. A missing value is reported under
    // the spelling used, '-o' or '--output'. A value option may be given only once, and its short
    // and long forms count as the same option.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"--out", "a"}, "unknown option '--out'"},  // no abbreviations
        {{"-x"}, "unknown option '-x'"},
        {{"-qx"}, "unknown option '-x'"},
        {{"---output", "a"}, "unknown option '---output'"},
        {{"--output"}, "option '--output' needs a value"},
        {{"--output="}, "option '--output' needs a value"},
        {{"--output", ""}, "option '--output' needs a value"},
        {{"-o"}, "option '-o' needs a value"},
        {{"--quiet=yes"}, "option '--quiet' takes no value"},
        {{"--help=me"}, "option '--help' takes no value"},
        {{"-o", "a", "--output=b"}, "option '--output' given twice"},
        {{"a", "--layers", "x", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.ok) << joined(c.args);
        EXPECT_EQ(parsed.error, c.error) << joined(c.args);
    }
}

TEST(Arguments, ValuesByName) {
    const char* argv[] = {"velta-test", "--layers=l.raw", "in", "-q"};
    Arguments arguments;
    std::string error;
    ASSERT_TRUE(parseArguments(kProgram, 4, argv, arguments, error)) << error;
    // An option that was not given yields an empty string, or the second argument when there is
    // one.
    EXPECT_EQ(arguments.value("layers"), "l.raw");
    EXPECT_EQ(arguments.value("output"), "");
    EXPECT_EQ(arguments.value("output", "default.png"), "default.png");
    EXPECT_TRUE(arguments.has("quiet"));
    EXPECT_FALSE(arguments.has("verbose"));
    EXPECT_FALSE(arguments.help());
    EXPECT_EQ(arguments.operands(), std::vector<std::string>{"in"});
}

// A name the table lacks would otherwise never match: the lookup aborts
// naming it, whether the option was given or not.
TEST(ArgumentsDeathTest, ALookupOutsideTheTableIsCaught) {
    const char* argv[] = {"velta-test", "--no-vsync", "--layers=l.raw"};
    Arguments arguments;
    std::string error;
    ASSERT_TRUE(parseArguments(kProgram, 3, argv, arguments, error)) << error;
    EXPECT_TRUE(arguments.has("no-vsync"));
    // EXPECT_DEATH runs the lookup in a child process and matches its error output, so the abort
    // does not end the test run.
    EXPECT_DEATH(arguments.has("no-vsnyc"), "velta-test: option '--no-vsnyc' is looked up but is not in the option table");
    // "vsync" is the tail of "no-vsync" and "layer" the start of "layers": a lookup must match the
    // whole name.
    EXPECT_DEATH(arguments.has("vsync"), "'--vsync' is looked up but is not in");
    EXPECT_DEATH(arguments.value("layer"), "'--layer' is looked up but is not in");
    EXPECT_DEATH(arguments.value("quiet"), "'--quiet' is looked up for a value it does not take");
    // A fresh Arguments has no option table yet, so even a valid name aborts.
    EXPECT_DEATH(Arguments().has("quiet"), "'--quiet' is looked up before the command line is parsed");
}

TEST(HelpText, WrittenFromTheTable) {
    const std::string help = helpText(kProgram);
    // The longest left part, "  -o, --output FILE", is 19 characters; two blanks follow, so every
    // description starts after 21 characters. The help and version rows are not in kOptions;
    // helpText adds them.
    const std::string expected =
        "Usage: velta-test [options] INPUT...\n"
        "  or:  velta-test --other-form\n"
        "\n"
        "Does a test.\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE  where it goes\n"
        "      --layers FILE  raw layers\n"
        "  -q, --quiet        say nothing\n"
        "  -v, --verbose      say more\n"
        "      --no-vsync     a flag with a dash in its name\n"
        "  -h, --help         print this help and exit\n"
        "      --version      print the program's name and version and exit\n"
        "\n"
        "Notes after the options.\n"
        "\n"
        "Exit codes:\n";
    // Only the text up to the "Exit codes:" heading is compared exactly. The rows below it are
    // looked up by code, so rewording a meaning does not break this test.
    EXPECT_EQ(help.substr(0, expected.size()), expected);
    for (const ExitCodeRow& row : exitCodeTable())
        EXPECT_THAT(help, HasSubstr("  " + std::string(row.code) + " ")) << row.code;
    EXPECT_EQ(usageLine(kProgram), "Usage: velta-test [options] INPUT...");
    EXPECT_EQ(versionText(kProgram), "velta-test 0.1.0\n");
}

TEST(HelpText, LongHelpIsWrappedUnderItsColumn) {
    const Option options[] = {{"long", 'l', "N",
                               "one two three four five six seven eight nine ten eleven twelve thirteen "
                               "fourteen fifteen sixteen seventeen eighteen nineteen twenty\nexplicit line"}};
    const ProgramInfo program = {"p", "", "", options};
    std::istringstream help(helpText(program));
    std::vector<std::string> rows;
    for (std::string line; std::getline(help, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        // Keeps the option's own row and the deeply indented lines that continue it; "--version"
        // is indented too little to be taken for one.
        if (line.find("--long") != std::string::npos || line.rfind("             ", 0) == 0) rows.push_back(line);
    }
    // 129 characters in a 63-column field: three lines, then the explicit one.
    ASSERT_EQ(rows.size(), 4u);
    // Starts at 1 because row 0 begins with the option itself; its first description word sets the
    // column for the rest.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].find_first_not_of(' '), rows[0].find("one")) << i;
    EXPECT_EQ(rows[3].substr(rows[3].find_first_not_of(' ')), "explicit line");
}

TEST(ExitCodes, TheTableAndTheDocumentsAgree) {
    EXPECT_EQ(kExitDone, 0);
    EXPECT_EQ(kExitFailure, 1);
    EXPECT_EQ(kExitUsage, 2);
    EXPECT_EQ(kExitOutputNotWritten, 3);
    // 128 plus the signal number, here 128 + 2.
    EXPECT_EQ(exitCodeForSignal(2), 130);  // what a shell shows after Ctrl-C
    std::ifstream in(sourceDir() + "/docs/command-line.md");
    std::stringstream document;
    document << in.rdbuf();
    // A document that cannot be read leaves the text empty; stopping here gives one clear failure
    // instead of one for each row.
    ASSERT_FALSE(document.str().empty());
    for (const ExitCodeRow& row : exitCodeTable()) {
        // The match is exact, so padding the document's table columns with extra blanks would fail
        // it.
        const std::string line = "| " + std::string(row.code) + " | " + row.meaning + " |";
        EXPECT_THAT(document.str(), HasSubstr(line)) << "docs/command-line.md lacks: " << line;
    }
}

}  // namespace
