// Every file a tool writes follows the same rules, so one suite runs for each
// tool's outputs: a symbolic link is written through to its target, a FIFO
// and a device are written into instead of being replaced, '-' is standard
// output, and a full device fails with the system's reason in one line and
// exit code 3. (OutputFile's own cases: output_file_test.cpp.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/DeviceNodes.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

namespace {

namespace fs = std::filesystem;

struct ToolOutput {
    const char* name;       // of the case
    const char* tool;
    const char* arguments;  // OUT stands for the output's path
    const char* suffix;     // a file's name must end in it
};

const ToolOutput kOutputs[] = {
    {"texgen_picture", "velta-texgen", "--builtin love -o OUT", ".png"},
    {"texgen_layers", "velta-texgen", "--builtin love --layers OUT", ".raw"},
    {"vqpack_packed", "velta-vqpack", "in.png -o OUT", ".vq"},
    {"vqpack_decoded", "velta-vqpack", "--decode in.vq -o OUT", ".png"},
};

void PrintTo(const ToolOutput& output, std::ostream* out) { *out << output.name; }

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

class ToolOutputs : public testing::TestWithParam<ToolOutput> {
protected:
    void SetUp() override {
        dir_ = makeTempDir(std::string("tool_outputs_") + GetParam().name);
        // The packer's inputs: a small picture and its packed file.
        std::vector<uint8_t> rgb(8 * 8 * 3);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i / 12) * 40);
        std::string error;
        ASSERT_TRUE(writePng(path("in.png"), 8, 8, 3, rgb.data(), &error)) << error;
        ASSERT_EQ(runTool("velta-vqpack", "in.png -o in.vq").exitCode, 0);
        // What the output holds when written to a plain file.
        const ToolRun plain = run(file("plain"));
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        expected_ = readText(file("plain"));
        ASSERT_FALSE(expected_.empty());
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string file(const std::string& stem) const { return path(stem + GetParam().suffix); }

    ToolRun runTool(const std::string& tool, const std::string& arguments) {
        const std::string command = "cd " + quote(dir_) + " && " + quote(binaryDir() + "/" + tool) + " " + arguments +
                                    " >stdout.txt 2>stderr.txt </dev/null";
        const int status = std::system(command.c_str());
        ToolRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readText(path("stdout.txt"));
        result.err = readText(path("stderr.txt"));
        return result;
    }

    // The case's tool with its output at `output`.
    ToolRun run(const std::string& output) {
        std::string arguments = GetParam().arguments;
        arguments.replace(arguments.find("OUT"), 3, quote(output));
        return runTool(GetParam().tool, arguments);
    }

    std::string dir_;
    std::string expected_;
};

TEST_P(ToolOutputs, ALinkIsWrittenThroughToItsTarget) {
    fs::create_directory(path("real"));
    const std::string target = std::string("real/target") + GetParam().suffix;
    fs::create_symlink(target, file("link"));  // relative to the link's folder
    const ToolRun r = run(file("link"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(file("link"))) << "the link was replaced by a file";
    EXPECT_EQ(readText(path(target)), expected_);
}

TEST_P(ToolOutputs, AFifoIsWrittenIntoNotReplaced) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [this] { return readText(path("pipe")); });
    const ToolRun r = run(path("pipe"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(reader.get(), expected_);
    struct stat info {};
    ASSERT_EQ(lstat(path("pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced by a file";
}

TEST_P(ToolOutputs, DashIsStandardOutput) {
    const ToolRun r = run("-");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected_);
    EXPECT_FALSE(fs::exists(path("-")));
}

TEST_P(ToolOutputs, DevicesAreWrittenIntoNotReplaced) {
    // Devices of the test's own: a rename would replace them, not the machine's.
    const std::string null = testDevice(dir_, "null"), full = testDevice(dir_, "full");
    ASSERT_FALSE(null.empty() || full.empty()) << "cannot make device nodes in " << dir_;
    ToolRun r = run(null);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(isCharacterDevice(null)) << null << " is no longer a device";
    r = run(full);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, std::string(GetParam().tool) + ": cannot write '" + full + "': No space left on device\n");
    EXPECT_TRUE(isCharacterDevice(full)) << full << " is no longer a device";
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolOutputs, testing::ValuesIn(kOutputs),
                         [](const testing::TestParamInfo<ToolOutput>& info) { return std::string(info.param.name); });

}  // namespace
