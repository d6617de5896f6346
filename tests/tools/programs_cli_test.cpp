// The four programs as one family: the same --help, --version and usage
// errors, run as a user runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tests/tools/FullDevice.h"
#include "tools/cli/ExitCode.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs each of the four built programs through the shell and checks exit code, standard output and
// standard error against the behaviour they share. GetParam gives the program's name, which serves
// both to find the binary and to build the expected messages. Most tests go through run, which
// captures both streams in files; the tests of an unwritable standard output and of an empty
// folder name build their own command lines.
class Programs : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        dir_ = makeTempDir(std::string("programs_cli_") + GetParam());
        // Opening the binary first makes a missing build show up as such and not as a puzzling
        // exit code; a fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(std::ifstream(binaryDir() + "/" + GetParam()).good()) << GetParam() << " is not built";
    }

    // The arguments are pasted in unquoted, so the shell splits them: "extra --version other"
    // arrives as three. Standard input is /dev/null, so a program that reads it meets the end at
    // once and cannot hang.
    ProgramRun run(const std::string& arguments) {
        const std::string command = "cd '" + dir_ + "' && '" + binaryDir() + "/" + GetParam() + "' " + arguments +
                                    " >out.txt 2>err.txt </dev/null";
        return runCommand(command, dir_ + "/out.txt", dir_ + "/err.txt");
    }

    std::string dir_;
};

TEST_P(Programs, HelpGoesToStdoutWithTheUsageAndTheExitCodes) {
    for (const char* option : {"--help", "-h"}) {
        const ProgramRun r = run(option);
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.err, "") << option;
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the help begins with the usage line.
        EXPECT_EQ(r.out.rfind(std::string("Usage: ") + GetParam() + " ", 0), 0u) << r.out;
        for (const char* listed : {"-h, --help", "--version", "Exit codes:"})
            EXPECT_THAT(r.out, HasSubstr(listed)) << listed;
        for (const ExitCodeRow& row : exitCodeTable())
            EXPECT_THAT(r.out, HasSubstr(std::string(row.code) + " ")) << row.code;
    }
}

TEST_P(Programs, VersionPrintsNameAndVersion) {
    const ProgramRun r = run("--version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(GetParam()) + " 0.1.0\n");
    EXPECT_EQ(r.err, "");
}

// --help and --version answer whatever else is given, in all four alike.
TEST_P(Programs, HelpAndVersionAnswerWhateverElseIsGiven) {
    ProgramRun r = run("--help extra");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + GetParam() + " ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    // The option stands between two operands here, so a program that stopped at the first operand
    // would fail.
    r = run("extra --version other");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(GetParam()) + " 0.1.0\n");
    EXPECT_EQ(r.err, "");
}

TEST_P(Programs, ABadOptionIsNamedInOneLineWithExitTwo) {
    struct Case {
        const char* arguments;
        const char* named;
    };
    const Case cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--bogus=3", "unknown option '--bogus'"},
        {"-Z", "unknown option '-Z'"},
        {"--version=2", "option '--version' takes no value"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, kExitUsage) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        // The whole of standard error is compared, so a second line or a missing newline fails
        // too. For --bogus=3 only the option's name is quoted, without its value.
        EXPECT_EQ(r.err, std::string(GetParam()) + ": " + c.named + "; see '" + GetParam() + " --help'\n");
    }
}

TEST_P(Programs, AfterTwoDashesHelpIsNoOption) {
    // "--help" is an operand now: each program refuses it as such (a file,
    // a directory or an argument it does not take), never prints the help.
    const ProgramRun r = run("-- --help");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_THAT(r.out, Not(HasSubstr("Usage:"))) << r.out;
}

TEST_P(Programs, StandardOutputThatCannotBeWrittenEndsWithExitThree) {
    // --help and --version went into a full disk or a closed stdout and the
    // programs said nothing and exited 0.
    const std::string full = fullDevice(dir_);
    struct Case {
        const char* arguments;
        std::string redirection;
        const char* reason;
    };
    // The first two cases open normally and fail on writing; >&- starts the program with its
    // standard output closed, hence the different reason.
    const Case cases[] = {
        {"--help", ">'" + full + "'", "No space left on device"},
        {"--version", ">'" + full + "'", "No space left on device"},
        {"--help", ">&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        // Not done through run, whose own redirection to out.txt would take the place of the one
        // under test.
        const std::string command = "cd '" + dir_ + "' && '" + binaryDir() + "/" + GetParam() + "' " + c.arguments +
                                    " " + c.redirection + " 2>err.txt </dev/null";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, and WEXITSTATUS means something
        // only if the shell ended normally.
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), kExitOutputNotWritten) << command;
        EXPECT_EQ(readText(dir_ + "/err.txt"),
                  std::string(GetParam()) + ": cannot write standard output: " + c.reason + "\n")
            << command;
    }
}

TEST(Picgen, AnEmptyFolderNameIsAUsageError) {
    // '' made the paths "/packedImage0.png" ...: written into the root folder.
    const std::string dir = makeTempDir("picgen_empty");
    const std::string command =
        "cd '" + dir + "' && '" + binaryDir() + "/velta-picgen' '' >out.txt 2>err.txt </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitUsage);
    EXPECT_EQ(readText(dir + "/out.txt"), "");
    EXPECT_EQ(readText(dir + "/err.txt"),
              "velta-picgen: the output directory is an empty name; see 'velta-picgen --help'\n");
}

INSTANTIATE_TEST_SUITE_P(All, Programs, testing::Values("velta", "velta-texgen", "velta-vqpack", "velta-picgen"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so velta-vqpack is listed as velta_vqpack; GetParam still
                             // returns the name with its dash.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
