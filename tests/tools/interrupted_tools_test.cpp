// velta-texgen and velta-vqpack stopped by SIGINT, SIGTERM or SIGHUP in the
// middle of a run: one line, exit 128 + N, no temporary left beside the
// output, the old output untouched. They used to die by the raw signal and
// leave their .velta-<pid>-N-<name> files behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

// Starts a real tool as a child process, waits until it is provably at the wanted stage, sends it
// a signal and then examines its exit status, its error output and the folder it worked in. The
// fixture supplies the folder and `start`, and `waitFor` polls one of two signs of readiness,
// `temporariesIn` or `catches`. The order matters: a signal sent before the tool has its handler
// would end it by the signal's default action. The declaration below lets the child inherit this
// process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Serves twice: a non-empty list shows that the tool has begun writing, and an empty one at the
// end shows that it cleaned up.
std::vector<std::string> temporariesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(".velta-", 0) == 0) found.push_back(entry.path().string());
    return found;
}

// True once the process has its own handler for `signal` (SigCgt in
// /proc/PID/status): from then on the signal is the program's to answer.
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The field is a hexadecimal mask in which signal N is bit N - 1: SIGTERM, 15, is bit 14, or
    // 0x4000. A process whose status cannot be read counts as not catching.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Asks every 10 ms and gives up after two minutes, so a tool that never gets there fails the test
// instead of hanging it. The steady clock keeps changes of the system time out of the limit.
template <typename Ready>
bool waitFor(Ready ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Case {
    const char* tool;
    int signal;
    const char* stage;  // "run": a temporary is being written; "fifo": waiting for a FIFO's writer
};

// GoogleTest finds this overload by the type of its argument and uses it to print the parameter.
void PrintTo(const Case& c, std::ostream* os) { *os << c.tool << " " << sigabbrev_np(c.signal) << " " << c.stage; }

class InterruptedTool : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dir = makeTempDir(std::string("interrupted_") + GetParam().tool);
        ASSERT_TRUE(fs::exists(binaryDir() + "/" + GetParam().tool));
    }

    // Returns the child's pid, or -1 if it could not be spawned; the caller has to wait for the
    // child. `argv` points into the strings of `all`, so `all` must be complete before the
    // pointers are taken.
    pid_t start(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {binaryDir() + "/" + GetParam().tool};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return started == 0 ? pid : -1;
    }

    std::string dir;
};

TEST_P(InterruptedTool, EndsWithOneLineNoTemporaryAndTheOldOutputWhole) {
    const Case c = GetParam();
    const std::string tool = c.tool;
    const std::string output = dir + (tool == "velta-texgen" ? "/out.png" : "/out.vq");
    // The unnamed stream is closed at the end of the statement, so the old content is on disk
    // before the tool starts.
    std::ofstream(output) << "the old output";
    std::vector<std::string> arguments;
    if (std::string(c.stage) == "fifo") {
        // Nothing ever opens this FIFO for writing, so the tool stays waiting for its input. No
        // temporary can announce that stage, which is why readiness is read from the signal mask.
        ASSERT_EQ(mkfifo((dir + "/input").c_str(), 0600), 0);
        arguments = {dir + "/input", "-o", output};
    } else if (tool == "velta-texgen") {
        std::ofstream(dir + "/slow.vtx") << "program 2048x2048 layers 2 rgb 0 0 0\n"
                                            "Cells layer=0 seed=1 count=120 gain=0\n";
        arguments = {dir + "/slow.vtx", "-o", output, "--layers", dir + "/out.raw"};
    } else {
        // Noise: far more than 256 distinct blocks, so k-means runs a while.
        const int32_t side = 1024;
        std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
        uint32_t seed = 7;
        // The fixed seed gives the same picture on every run. The unsigned arithmetic wraps by
        // definition, and the top byte of each state becomes the sample.
        for (uint8_t& v : rgb) v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        std::string error;
        ASSERT_TRUE(writePng(dir + "/noise.png", side, side, 3, rgb.data(), &error)) << error;
        arguments = {dir + "/noise.png", "-o", output};
    }
    const pid_t pid = start(arguments);
    ASSERT_GT(pid, 0);
    const bool ready = std::string(c.stage) == "fifo"
                           ? waitFor([&] { return catches(pid, c.signal); })
                           : waitFor([&] { return !temporariesIn(dir).empty(); });
    // EXPECT, not ASSERT: even if the stage was missed, the child must still be signalled and
    // waited for below.
    EXPECT_TRUE(ready) << "the run never reached its stage";
    ASSERT_EQ(kill(pid, c.signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An exit code exists only for a process that exited by itself, so this comes before
    // WEXITSTATUS. SIGTERM should then give 128 + 15 = 143.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    // The whole error output is compared, so one extra line from the tool is a failure too.
    EXPECT_EQ(readText(dir + "/stderr.txt"),
              tool + ": interrupted by signal " + std::to_string(c.signal) + " (" + strsignal(c.signal) + ")\n");
    EXPECT_EQ(temporariesIn(dir), std::vector<std::string>());
    EXPECT_EQ(readText(output), "the old output");
    // Only the texgen "run" cases ask for this second output; it did not exist before, so it must
    // not exist now.
    EXPECT_FALSE(fs::exists(dir + "/out.raw"));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedTool,
                         testing::Values(Case{"velta-texgen", SIGINT, "run"}, Case{"velta-texgen", SIGTERM, "run"},
                                         Case{"velta-texgen", SIGHUP, "run"}, Case{"velta-vqpack", SIGINT, "run"},
                                         Case{"velta-vqpack", SIGTERM, "run"}, Case{"velta-vqpack", SIGHUP, "run"},
                                         Case{"velta-texgen", SIGTERM, "fifo"}),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Drops the six characters of "velta-", giving names such as
                             // texgen_INT_run. GoogleTest allows only letters, digits and
                             // underscores here, so the dash has to go.
                             std::string name = std::string(info.param.tool).substr(6) + "_" +
                                                sigabbrev_np(info.param.signal) + "_" + info.param.stage;
                             return name;
                         });

}  // namespace
