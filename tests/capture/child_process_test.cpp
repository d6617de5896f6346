// ffmpeg's runner: real child processes, no shell between us and them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "capture/ChildProcess.h"
#include "tests/support/TestPaths.h"

using ::testing::HasSubstr;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(CaptureChildProcess, PipesBytesToTheChildsInput) {
    const std::string dir = makeTempDir("child_pipe");
    const std::string out = dir + "/copy";
    std::string data;
    for (int i = 0; i < 300000; ++i) data += static_cast<char>('a' + i % 26);  // beyond a pipe's buffer
    ChildProcess child;
    ASSERT_TRUE(child.start({"dd", "of=" + out, "status=none"}, true, ""));
    ASSERT_TRUE(child.write(data.data(), data.size()));
    ASSERT_TRUE(child.finish());
    EXPECT_EQ(readFile(out), data);
}

TEST(CaptureChildProcess, ArgumentsReachTheProgramAsTheyAre) {
    const std::string dir = makeTempDir("child_args");
    // A shell would expand these; the file must carry the very name.
    const std::string name = dir + "/a b;$(echo x)*'";
    ChildProcess child;
    ASSERT_TRUE(child.start({"touch", name}, false, ""));
    ASSERT_TRUE(child.finish());
    EXPECT_TRUE(exists(name));
}

TEST(CaptureChildProcess, ReportsFailureStatusAndStderr) {
    const std::string dir = makeTempDir("child_status");
    const std::string log = dir + "/log";
    ChildProcess failing;
    ASSERT_TRUE(failing.start({"ls", dir + "/missing"}, false, log));
    EXPECT_FALSE(failing.finish());
    EXPECT_THAT(readFile(log), HasSubstr("missing")) << readFile(log);

    ChildProcess succeeding;
    ASSERT_TRUE(succeeding.start({"true"}, false, ""));
    EXPECT_TRUE(succeeding.finish());
}

TEST(CaptureChildProcess, AMissingProgramDoesNotStart) {
    EXPECT_EQ(findProgram("velta-no-such-program"), "");
    EXPECT_NE(findProgram("sh"), "");
    ChildProcess child;
    EXPECT_FALSE(child.start({"velta-no-such-program"}, true, ""));
    EXPECT_FALSE(child.finish());
}

TEST(CaptureChildProcess, WritingToAChildThatEndedFails) {
    signal(SIGPIPE, SIG_IGN);  // as capture mode does
    ChildProcess child;
    ASSERT_TRUE(child.start({"true"}, true, ""));
    std::vector<char> block(1 << 20, 'x');
    bool ok = true;
    for (int i = 0; i < 64 && ok; ++i) ok = child.write(block.data(), block.size());
    EXPECT_FALSE(ok);
    child.finish();
}

// ffmpeg's stderr kept in memory (a log file would be empty on a full disk):
// what it says arrives, a child that says a lot is never blocked on it, and
// only the first kErrorLimit bytes are kept.
TEST(CaptureChildProcess, KeepsWhatTheChildSaysOnStderr) {
    ChildProcess failing;
    ASSERT_TRUE(failing.startKeepingErrors({"sh", "-c", "echo 'No space left on device' >&2; exit 1"}, false));
    EXPECT_FALSE(failing.finish());
    EXPECT_EQ(failing.errorOutput(), "No space left on device\n");

    ChildProcess chatty;
    ASSERT_TRUE(chatty.startKeepingErrors({"sh", "-c", "head -c 300000 /dev/zero | tr '\\0' x >&2; cat >/dev/null"},
                                          true));
    std::vector<char> block(1 << 20, 'x');
    EXPECT_TRUE(chatty.write(block.data(), block.size()));
    EXPECT_TRUE(chatty.finish());
    EXPECT_EQ(chatty.errorOutput(), std::string(ChildProcess::kErrorLimit, 'x'));
}

// A stop check that says yes once `ms` have passed.
std::function<bool()> stopAfter(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    return [deadline] { return std::chrono::steady_clock::now() >= deadline; };
}

// A child that stops reading (or never ends) cannot hold velta: the stop
// check ends the write and the wait, and the child is gone afterwards.
TEST(CaptureChildProcess, TheStopCheckEndsWaitsForAStuckChild) {
    signal(SIGPIPE, SIG_IGN);
    std::vector<char> block(8 << 20, 'x');  // far beyond the pipe (1 MiB at most): the write blocks
    ChildProcess notReading;
    ASSERT_TRUE(notReading.startKeepingErrors({"sleep", "60"}, true));
    notReading.setStopCheck(stopAfter(200));
    EXPECT_FALSE(notReading.write(block.data(), block.size()));
    notReading.abort();

    ChildProcess notEnding;
    ASSERT_TRUE(notEnding.startKeepingErrors({"sleep", "60"}, true));
    notEnding.setStopCheck(stopAfter(200));
    EXPECT_FALSE(notEnding.finish());
    EXPECT_FALSE(notEnding.finish()) << "the child was reaped";

    // Killed from elsewhere (another thread), a blocked write fails.
    ChildProcess killed;
    ASSERT_TRUE(killed.start({"sleep", "60"}, true, ""));
    std::thread killer([&killed] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        killed.kill();
    });
    EXPECT_FALSE(killed.write(block.data(), block.size()));
    killer.join();
    EXPECT_FALSE(killed.finish());
}

}  // namespace
