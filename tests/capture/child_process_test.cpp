// ffmpeg's runner: real child processes, no shell between us and them.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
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

}  // namespace
