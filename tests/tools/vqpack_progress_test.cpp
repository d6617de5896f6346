// velta-vqpack's progress line and --quiet, seen the way a person sees them:
// the program runs on a real pseudo-terminal, or with its output in files.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"
#include "tools/vqpack/SyntheticPicture.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

struct TerminalRun {
    int exitCode = -1;
    std::string screen;  // everything written to the terminal, stdout and stderr
};

// Runs velta-vqpack with stdout and stderr on a new pseudo-terminal.
TerminalRun runOnTerminal(const std::vector<std::string>& args) {
    const std::string program = binaryDir() + "/velta-vqpack";
    // The pointers borrow from `program` and `args`, which outlive the execv below. execv takes
    // pointers to non-const char, hence the casts, and finds the end of the list by the null
    // pushed last.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    TerminalRun run;
    int terminal = -1;
    // The child gets the new terminal as stdin, stdout and stderr; the parent holds the other end
    // in `terminal` and reads there whatever the child prints, both streams mixed in the order
    // written.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return run;
    if (child == 0) {
        // execv returns only when it fails. _exit then ends the child without running the test
        // program's exit handlers a second time, and the caller sees exit code 127.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        // Read to the end before waiting: a child that filled the terminal's buffer would block in
        // its write, and a parent already in waitpid would wait for it without end.
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0) {
            run.screen.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program has closed its side
        }
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    // A program killed by a signal has no exit code and gives -1, as does a failed fork.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VqpackProgress : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(binaryDir() + "/velta-vqpack")) << "build the velta-vqpack target first";
        dir_ = makeTempDir(std::string("vqpack_progress_") +
                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Varied enough that the codebook has to be trained.
        const RgbaPicture picture = syntheticLandscape(40, 40, 4);
        std::string error;
        ASSERT_TRUE(writePng(input(), picture.width, picture.height, 4, picture.rgba.data(), &error)) << error;
    }
    std::string input() const { return (dir_ / "in.png").string(); }
    std::string output() const { return (dir_ / "out.vq").string(); }
    fs::path dir_;
};

TEST_F(VqpackProgress, ATerminalSeesOneProgressLineEndedBeforeThePsnrLine) {
    const TerminalRun run = runOnTerminal({input(), "-o", output()});
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    const std::size_t line = run.screen.find("\rvelta-vqpack: packing " + input() + ":");
    ASSERT_NE(line, std::string::npos) << run.screen;
    // Searched from the progress line on, so that a "100%" printed before it does not count.
    const std::size_t done = run.screen.find("100%", line);
    ASSERT_NE(done, std::string::npos) << run.screen;
    // The line is finished (the terminal shows "\r\n") before the PSNR line.
    const std::size_t end = run.screen.find('\n', done);
    const std::size_t psnr = run.screen.find("PSNR");
    ASSERT_NE(end, std::string::npos) << run.screen;
    // npos is the largest size_t, so this holds also when no PSNR line was found; the next check
    // catches that.
    EXPECT_LT(end, psnr) << run.screen;
    EXPECT_NE(psnr, std::string::npos) << run.screen;
    EXPECT_TRUE(fs::exists(output()));
}

TEST_F(VqpackProgress, QuietPrintsNothingOnATerminalAndStillWrites) {
    for (const char* quiet : {"--quiet", "-q"}) {
        // Without this, the file written in the first round would satisfy the check in the second.
        fs::remove(output());
        const TerminalRun run = runOnTerminal({quiet, input(), "-o", output()});
        EXPECT_EQ(run.exitCode, 0) << quiet << ": " << run.screen;
        EXPECT_EQ(run.screen, "") << quiet;
        EXPECT_TRUE(fs::exists(output())) << quiet;
    }
    // Errors still speak.
    const TerminalRun bad = runOnTerminal({"--quiet", (dir_ / "missing.png").string(), "-o", output()});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_THAT(bad.screen, HasSubstr("missing.png")) << bad.screen;
}

TEST_F(VqpackProgress, OutputToFilesCarriesNoProgressLine) {
    std::string command = "'";
    // Single quotes keep paths with spaces whole. Both streams go to files, so neither is a
    // terminal for the program.
    command += binaryDir() + "/velta-vqpack' '" + input() + "' -o '" + output() + "' >'" +
               (dir_ / "out.txt").string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(slurp(dir_ / "err.txt"), "");
    EXPECT_THAT(slurp(dir_ / "out.txt"), HasSubstr("PSNR"));
}

}  // namespace
