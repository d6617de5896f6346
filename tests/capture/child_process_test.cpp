// ffmpeg's runner: real child processes, no shell between us and them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "capture/ChildProcess.h"
#include "tests/support/TestPaths.h"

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
    EXPECT_NE(readFile(log).find("missing"), std::string::npos) << readFile(log);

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

TEST(CaptureChildProcess, InterruptFailsAWriteBlockedOnAChildThatDoesNotRead) {
    signal(SIGPIPE, SIG_IGN);
    ChildProcess child;
    ASSERT_TRUE(child.start({"sleep", "60"}, true, ""));
    std::vector<char> block(8 << 20, 'x');  // far beyond the pipe's buffer (1 MiB at most): the write blocks
    bool written = true;
    std::thread writer([&] { written = child.write(block.data(), block.size()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.interrupt();  // from another thread, as a capture's shutdown does
    writer.join();
    EXPECT_FALSE(written);
    EXPECT_FALSE(child.finish()) << "a killed child did not succeed";
}

TEST(CaptureChildProcess, InterruptAlsoStopsAChildStartedAfterIt) {
    ChildProcess child;
    child.interrupt();
    ASSERT_TRUE(child.start({"sleep", "60"}, true, ""));
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(child.finish());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30)) << "the child was not killed";
}

}  // namespace
