// velta-texgen as a user runs it: exit codes, error lines, written files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuiltinPrograms.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestPaths.h"
#include "texgen/ProgramFile.h"
#include "tools/pngio/PngFile.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TexgenTool : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = makeTempDir(std::string("texgen_tool_") + info->name());
        tool = binaryDir() + "/velta-texgen";
        ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
    }

    Result run(const std::string& arguments) {
        const std::string command = "cd '" + dir + "' && '" + tool + "' " + arguments + " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readText(dir + "/stdout.txt");
        result.err = readText(dir + "/stderr.txt");
        return result;
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<float> readFloats(const std::string& name) {
        const std::string bytes = readText(path(name));
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), values.size() * 4);
        return values;
    }

    std::string dir;
    std::string tool;
};

// One line on stderr, naming the tool and the given words.
void expectOneErrorLine(const Result& r, const std::string& words) {
    EXPECT_EQ(r.err.rfind("velta-texgen: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line: " << r.err;
}

TEST_F(TexgenTool, BuiltinVoteWritesThePicture) {
    const Result r = run("--builtin vote -o vote.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    RgbaPicture picture;
    std::string error;
    ASSERT_TRUE(readPng(path("vote.png"), picture, &error)) << error;
    EXPECT_TRUE(matchesReference(picture, sourceDir() + "/tests/texgen/reference/vote.png", 2));
}

TEST_F(TexgenTool, ProgramFileMatchesTheBuiltinAndWritesLayers) {
    std::string error;
    ASSERT_TRUE(writeProgramFile(path("credits.vtpg"), creditsProgram, &error)) << error;
    ASSERT_EQ(run("credits.vtpg --output=credits.png --layers credits.raw").exitCode, 0);
    ASSERT_EQ(run("--builtin credits -o builtin.png").exitCode, 0);
    EXPECT_EQ(readText(path("credits.png")), readText(path("builtin.png")));
    const std::vector<float> layers = readFloats("credits.raw");
    ASSERT_EQ(layers.size(), 3u * 256 * 256);
    // Far from any letter (row 128, column 0) the colour before the final
    // adjustment is cyan; rotated by 178/255 of a turn and darkened to
    // 165/255 it keeps green at 165/255 and loses blue.
    EXPECT_FLOAT_EQ(layers[1 * 65536 + 128 * 256], 165 / 255.0f);
    EXPECT_EQ(layers[2 * 65536 + 128 * 256], 0.0f);
}

TEST_F(TexgenTool, InitSetsStartingValuesAndAlphaGivesRgba) {
    // No instructions: the layers after the run are the starting values.
    const TextureProgram program{4, 2, 2, 0, 0, 0, 1, 0, nullptr, 0};
    std::string error;
    ASSERT_TRUE(writeProgramFile(path("empty.vtpg"), program, &error));
    std::vector<float> values(16);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) / 8.0f;
    std::vector<uint8_t> raw(values.size() * 4);
    std::memcpy(raw.data(), values.data(), raw.size());
    writeBytes("init.raw", raw);
    const Result r = run("empty.vtpg --init init.raw --layers after.raw -o rgba.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFloats("after.raw"), values);
    RgbaPicture picture;
    ASSERT_TRUE(readPng(path("rgba.png"), picture, &error)) << error;
    ASSERT_EQ(picture.width, 4);
    // Pixel 1: grey 1/8 -> 31, alpha from layer 1 at the same place: 9/8 -> 255.
    EXPECT_EQ(picture.rgba[4], 31);
    EXPECT_EQ(picture.rgba[7], 255);
    EXPECT_EQ(picture.rgba[3], 255);  // 8/8
}

TEST_F(TexgenTool, DisasmAndTimeListEveryInstruction) {
    Result r = run("--builtin love --disasm");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 7);
    EXPECT_NE(r.out.find("     0  Text        layer=0 x=127 y=125 size=18 weight=800 font=0 text=\"we love you\""),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(path("love.png")));
    r = run("--builtin love --time");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);  // seven instructions and the total
    EXPECT_NE(r.out.find("BlurY"), std::string::npos);
    EXPECT_NE(r.out.find(" us\n"), std::string::npos);
    EXPECT_NE(r.out.find("total"), std::string::npos);
}

struct UsageCase {
    const char* arguments;
    const char* words;
};

TEST_F(TexgenTool, BadUsageExitsTwoWithOneLine) {
    const UsageCase cases[] = {
        {"", "give either a program file or --builtin"},
        {"-o x.png", "give either a program file or --builtin"},
        {"--builtin vote", "nothing to do"},
        {"--builtin hate -o x.png", "unknown built-in program 'hate'"},
        {"--builtin vote --frobnicate -o x.png", "unknown option '--frobnicate'; see 'velta-texgen --help'"},
        {"--builtin vote -o", "option '-o' needs a value"},
        {"--builtin vote --output", "option '--output' needs a value"},
        {"--builtin vote -o x.png --output=y.png", "given twice"},
        {"a.vtpg b.vtpg -o x.png", "more than one program file"},
        {"a.vtpg --builtin vote -o x.png", "give either a program file or --builtin"},
        {"--builtin vote --disasm=yes", "takes no value"},
        {"--builtin vote --init i.raw --disasm", "--init needs a run"},
    };
    for (const UsageCase& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        expectOneErrorLine(r, c.words);
        EXPECT_FALSE(fs::exists(path("x.png"))) << c.arguments;
    }
}

TEST_F(TexgenTool, UnreadableOrMalformedProgramExitsOneAndWritesNothing) {
    writeBytes("short.vtpg", {'V', 'T', 'P', 'G', 1, 0});
    writeBytes("magic.vtpg", std::vector<uint8_t>(40, 0));
    std::vector<uint8_t> bad = encodeProgramFile(voteProgram);
    bad[36 + 25] = 3;  // the first Add's source layer
    writeBytes("layer.vtpg", bad);
    std::vector<uint8_t> cut = encodeProgramFile(loveProgram);
    cut.resize(cut.size() - 3);
    writeBytes("cut.vtpg", cut);
    std::vector<uint8_t> wide = encodeProgramFile(loveProgram);
    wide[4] = 100;  // width 100
    wide[5] = 0;
    writeBytes("wide.vtpg", wide);
    const UsageCase cases[] = {
        {"missing.vtpg", "missing.vtpg: cannot open: No such file or directory"},
        {"short.vtpg", "short.vtpg: not a program file"},
        {"magic.vtpg", "magic.vtpg: not a program file: no VTPG magic"},
        {"layer.vtpg", "layer.vtpg: malformed program: instruction 2 (Add) at byte 24: layer operand 3 (byte 25)"},
        {"cut.vtpg", "cut.vtpg: malformed program: instruction 6 (HsvAdjust) at byte 39: instruction runs past"},
        {"wide.vtpg", "wide.vtpg: malformed program: width 100 is not a power of two"},
    };
    for (const UsageCase& c : cases) {
        const Result r = run(std::string(c.arguments) + " -o out.png --layers out.raw");
        EXPECT_EQ(r.exitCode, 1) << c.arguments;
        expectOneErrorLine(r, c.words);
        EXPECT_FALSE(fs::exists(path("out.png")));
        EXPECT_FALSE(fs::exists(path("out.raw")));
    }
    // A starting-values file of the wrong size.
    writeBytes("small.raw", std::vector<uint8_t>(100, 0));
    const Result r = run("--builtin vote --init small.raw -o out.png");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "small.raw: layer file has 100 bytes, expected 786432");
    EXPECT_FALSE(fs::exists(path("out.png")));
}

TEST_F(TexgenTool, UnwritableOutputExitsThree) {
    const Result r = run("--builtin love -o no/such/dir/love.png");
    EXPECT_EQ(r.exitCode, 3);
    expectOneErrorLine(r, "no/such/dir/love.png");
}

TEST_F(TexgenTool, HelpAndVersion) {
    Result r = run("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--builtin vote|love|credits", "-o, --output FILE.png", "--layers FILE", "--init FILE",
                               "--disasm", "--time", "-h, --help", "--version", "Exit codes:"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    r = run("-h");
    EXPECT_EQ(r.exitCode, 0);
    r = run("--version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "velta-texgen 0.1.0\n");
}

}  // namespace
