// velta-texgen as a user runs it: exit codes, error lines, written files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "texgen/OpcodeListing.h"
#include "texgen/OpcodeTable.h"
#include "texgen/ProgramFile.h"
#include "tools/pngio/PngFile.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using Result = ProgramRun;

// Runs the velta-texgen program through the shell and judges it from outside: by exit code,
// stderr, stdout and the files it leaves. SetUp() gives a test its own folder, run() starts the
// tool inside that folder, and path() names the same files for the test's side, so arguments can
// use short relative names. In these tests exit code 1 means a bad input or a memory limit passed,
// 2 a bad command line and 3 an output that cannot be written. Failing runs go through
// expectOneErrorLine(), which holds stderr to a single line. A test's runs share one folder, so
// files from an earlier run are still there for a later one.
class TexgenTool : public ::testing::Test {
protected:
    // The folder name carries the running test's name. A failed assertion here is fatal, so
    // googletest skips the test body instead of reporting a confusing shell error for a tool that
    // was never built.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = makeTempDir(std::string("texgen_tool_") + info->name());
        tool = binaryDir() + "/velta-texgen";
        ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
    }

    // The arguments reach the shell unquoted, so spaces split them and shell characters would take
    // effect. The folder and the tool are in single quotes, so neither path may itself contain
    // one. Because of the && the tool does not start if the cd fails. The redirections open
    // stdout.txt and stderr.txt in the test folder and empty them at the start of a run.
    Result run(const std::string& arguments) {
        const std::string command = "cd '" + dir + "' && '" + tool + "' " + arguments + " >stdout.txt 2>stderr.txt";
        return runCommand(command, dir + "/stdout.txt", dir + "/stderr.txt");
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Takes the file as raw floats in the machine's own byte order. The division drops a remainder
    // of one to three bytes, so callers compare the element count or the whole vector to notice a
    // wrong size. Copying with memcpy avoids reading floats through a char pointer.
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
    // Searching backwards from position 0 can match only at position 0, so this is a test for how
    // the text starts.
    EXPECT_EQ(r.err.rfind("velta-texgen: ", 0), 0u) << r.err;
    EXPECT_THAT(r.err, HasSubstr(words)) << r.err;
    // This has to stand before the newline check. With an empty text find() gives npos and size()
    // - 1 wraps round to the same value, so the comparison below would pass. The assertion leaves
    // this helper only; the calling test goes on.
    ASSERT_FALSE(r.err.empty());
    // The first newline being the last character proves two things at once: there is one line, and
    // it is terminated.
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

// Draws one program by two routes, from a file and from the built-in table, and with both
// spellings of the output option.
TEST_F(TexgenTool, ProgramFileMatchesTheBuiltinAndWritesLayers) {
    std::string error;
    ASSERT_TRUE(writeProgramFile(path("credits.vtpg"), creditsProgram, &error)) << error;
    ASSERT_EQ(run("credits.vtpg --output=credits.png --layers credits.raw").exitCode, 0);
    ASSERT_EQ(run("--builtin credits -o builtin.png").exitCode, 0);
    // Compares the PNG files byte for byte, not their decoded pixels, so it relies on equal pixels
    // being encoded to equal bytes.
    EXPECT_EQ(readText(path("credits.png")), readText(path("builtin.png")));
    const std::vector<float> layers = readFloats("credits.raw");
    // The layer file holds the layers one after another, each 256 rows of 256 floats, so a value
    // sits at layer * 65536 + row * 256 + column. The assertion must come first, since the reads
    // below index up to 163840 without a check.
    ASSERT_EQ(layers.size(), 3u * 256 * 256);
    // Far from any letter (row 128, column 0) the colour before the final
    // adjustment is cyan; rotated by 178/255 of a turn and darkened to
    // 165/255 it keeps green at 165/255 and loses blue.
    EXPECT_FLOAT_EQ(layers[1 * 65536 + 128 * 256], 165 / 255.0f);
    // Cyan has hue 180 degrees and 178/255 of a turn is about 251.3, which gives 431.3, or 71.3
    // after a full turn. There green is the largest channel and blue the smallest, and for a fully
    // saturated colour the smallest is exactly 0.
    EXPECT_EQ(layers[2 * 65536 + 128 * 256], 0.0f);
}

TEST_F(TexgenTool, InitSetsStartingValuesAndAlphaGivesRgba) {
    // No instructions: the layers after the run are the starting values.
    const TextureProgram program{4, 2, 2, 0, 0, 0, 1, 0, nullptr, 0};
    std::string error;
    ASSERT_TRUE(writeProgramFile(path("empty.vtpg"), program, &error));
    // Two layers of 4 x 2 pixels make 16 values. Layer 0 takes 0/8 to 7/8 and layer 1 takes 8/8 to
    // 15/8, so the second layer also covers values above 1.
    std::vector<float> values(16);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) / 8.0f;
    std::vector<uint8_t> raw(values.size() * 4);
    std::memcpy(raw.data(), values.data(), raw.size());
    writeBytes("init.raw", raw);
    const Result r = run("empty.vtpg --init init.raw --layers after.raw -o rgba.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Multiples of 1/8 are exact in a float, so whole vectors can be compared for equality. The
    // values above 1 must come back as they went in: the layer file is not clamped, while the
    // picture below is.
    EXPECT_EQ(readFloats("after.raw"), values);
    RgbaPicture picture;
    ASSERT_TRUE(readPng(path("rgba.png"), picture, &error)) << error;
    // A pixel n starts at byte 4 * n, with its alpha at 4 * n + 3. For pixel 1 the grey is 255 / 8
    // = 31.875 and the expected byte is 31, so the fraction is dropped, not rounded.
    ASSERT_EQ(picture.width, 4);
    // Pixel 1: grey 1/8 -> 31, alpha from layer 1 at the same place: 9/8 -> 255.
    EXPECT_EQ(picture.rgba[4], 31);
    EXPECT_EQ(picture.rgba[7], 255);
    EXPECT_EQ(picture.rgba[3], 255);  // 8/8
}

// Neither run names an output file. Listing and timing count as work in themselves, whereas a bare
// "--builtin vote" is refused as having nothing to do.
TEST_F(TexgenTool, DisasmAndTimeListEveryInstruction) {
    Result r = run("--builtin love --disasm");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9);  // a comment, the header, seven instructions
    EXPECT_THAT(r.out, HasSubstr("\nprogram 256x256 layers 3 rgb 0 1 2\n"
                         "Text        layer=0 x=127 y=125 size=18 weight=800 font=0 text=\"we love you\"\n"))
        << r.out;
    EXPECT_FALSE(fs::exists(path("love.png")));
    r = run("--builtin love --time");
    ASSERT_EQ(r.exitCode, 0);
    // The timing output has no comment or header line, so it is one line shorter than the listing
    // of the same program.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);  // seven instructions and the total
    EXPECT_THAT(r.out, HasSubstr("BlurY"));
    EXPECT_THAT(r.out, HasSubstr(" us\n"));
    EXPECT_THAT(r.out, HasSubstr("total"));
}

TEST_F(TexgenTool, ProgramTextRendersDirectly) {
    // The listing of a built-in program, saved as a .vtx file, draws the same picture.
    Result r = run("--builtin credits --disasm");
    ASSERT_EQ(r.exitCode, 0);
    // The temporary stream is closed at the end of this statement, so the text is fully on disk
    // before the tool is started. A named stream would still be open, with its text perhaps
    // unwritten.
    std::ofstream(path("credits.vtx")) << r.out;
    ASSERT_EQ(run("--builtin credits -o builtin.png").exitCode, 0);
    r = run("credits.vtx -o text.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    EXPECT_EQ(readText(path("text.png")), readText(path("builtin.png")));
    // Without the .vtx name a file that starts like a program text is one too.
    std::ofstream(path("plain.txt")) << "# one grey pixel\nprogram 1x1 layers 1 rgb 0 0 0\nFill layer=0 value=0.5\n";
    // The name says nothing here, so the tool has to recognise the text by its content, which
    // opens with a comment and then the program line.
    r = run("plain.txt -o grey.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    RgbaPicture picture;
    std::string error;
    ASSERT_TRUE(readPng(path("grey.png"), picture, &error)) << error;
    EXPECT_EQ(picture.rgba[0], 128);  // 0.5 is the nearest byte 128
}

TEST_F(TexgenTool, FaultInProgramTextNamesLineAndColumn) {
    std::ofstream(path("bad.vtx")) << "program 64x64 layers 2 rgb 0 0 0\n\nPlasma layer=0 seed=1 smoothness=2\n";
    Result r = run("bad.vtx -o out.png");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "velta-texgen: bad.vtx:3:34: smoothness: 2 is out of range 0..1");
    EXPECT_FALSE(fs::exists(path("out.png")));
    // Assembling must report the fault in the same words as drawing does, and must not leave a
    // program file behind.
    r = run("--asm bad.vtx -o out.vtpg");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "velta-texgen: bad.vtx:3:34: smoothness: 2 is out of range 0..1");
    EXPECT_FALSE(fs::exists(path("out.vtpg")));
}

TEST_F(TexgenTool, AsmWritesTheProgramFileOfTheListing) {
    // --disasm, then --asm, gives the very bytes of the program; any file name will do.
    for (const auto& [name, program] : {std::pair{"vote", &voteProgram}, {"love", &loveProgram}}) {
        Result r = run(std::string("--builtin ") + name + " --disasm");
        ASSERT_EQ(r.exitCode, 0);
        std::ofstream(path(std::string(name) + ".txt")) << r.out;
        r = run(std::string("--asm ") + name + ".txt -o " + name + ".vtpg");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.out.empty() && r.err.empty());
        const std::vector<uint8_t> expected = encodeProgramFile(*program);
        // The expected string is built from iterators, which keeps zero bytes. A C string would
        // end at the first one, and the width 256 alone is stored as 0, 1 in its two low bytes.
        EXPECT_EQ(readText(path(std::string(name) + ".vtpg")), std::string(expected.begin(), expected.end())) << name;
    }
    // "-o -" writes the program file to standard output.
    Result piped = run("--asm love.txt -o -");
    // Uses the love.txt that the loop above left in the folder. The unwritable case at the end
    // uses vote.txt in the same way, so both listings must stay in the loop.
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    const std::vector<uint8_t> love = encodeProgramFile(loveProgram);
    EXPECT_EQ(piped.out, std::string(love.begin(), love.end()));
    // A text without end is refused, not read into memory.
    Result endless = run("--asm /dev/zero -o zero.vtpg");
    EXPECT_EQ(endless.exitCode, 1);
    expectOneErrorLine(endless, "/dev/zero: a program text longer than 64 MiB is not read");
    EXPECT_FALSE(fs::exists(path("zero.vtpg")));
    // An output that cannot be written: exit 3, nothing left.
    const Result r = run("--asm vote.txt -o no/such/dir/vote.vtpg");
    EXPECT_EQ(r.exitCode, 3);
    expectOneErrorLine(r, "no/such/dir/vote.vtpg");
}

TEST_F(TexgenTool, OpsListsEveryOperationFromTheTable) {
    const Result r = run("--ops");
    ASSERT_EQ(r.exitCode, 0);
    // Ties the tool to opcodeListing(). The loop below then checks that text against the table
    // itself, so an operation or operand left out of the listing is caught even though both sides
    // here would agree.
    EXPECT_EQ(r.out, opcodeListing());
    for (int32_t i = 0; i < opcodeRowCount(); ++i) {
        const OpcodeInfo& row = opcodeRows()[i];
        EXPECT_THAT(r.out, HasSubstr(std::string(row.name) + " ")) << row.name;
        // An operand is looked for with a space before it and an equals sign after it, so a name
        // that is part of a longer one does not count as found.
        for (int32_t k = 0; k < row.operandCount; ++k)
            EXPECT_THAT(r.out, HasSubstr(std::string(" ") + row.operands[k].name + "=")) << row.name;
    }
}

// One row of a table: the arguments to run with and words that the single error line must contain.
// Rows may rely on shell splitting, since run() passes the arguments on unquoted.
struct UsageCase {
    const char* arguments;
    const char* words;
};

// None of the named inputs, such as a.vtpg, p.vtx or i.raw, exists in the folder. Exit code 2
// instead of 1 therefore also shows that the command line is judged before a file is opened.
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
        {"--ops p.vtx", "--ops takes nothing else"},
        {"--ops --builtin vote", "--ops takes nothing else"},
        {"--asm p.vtx", "--asm needs -o FILE.vtpg"},
        {"--asm p.vtx --builtin vote -o x.png", "no other program"},
        {"--asm p.vtx q.vtx -o x.png", "no other program"},
        {"--asm p.vtx -o x.png --disasm", "--asm only writes the program file"},
        {"--asm p.vtx -o x.png", "'x.png' ends in .png but the output is a program file"},
    };
    for (const UsageCase& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        expectOneErrorLine(r, c.words);
        // The cases share one folder and none of them may write x.png, so a file left by one case
        // would also fail those after it.
        EXPECT_FALSE(fs::exists(path("x.png"))) << c.arguments;
    }
}

TEST_F(TexgenTool, UnreadableOrMalformedProgramExitsOneAndWritesNothing) {
    // Has the right magic but ends long before the 36 bytes that come ahead of the instructions.
    writeBytes("short.vtpg", {'V', 'T', 'P', 'G', 1, 0});
    // Long enough for the header, so it is the magic that gets refused and not the length.
    writeBytes("magic.vtpg", std::vector<uint8_t>(40, 0));
    std::vector<uint8_t> bad = encodeProgramFile(voteProgram);
    // The instructions start at byte 36, and the Add at their byte 24 has its source layer in the
    // next byte. The program has 3 layers, so 0 to 2 are valid and 3 is the first value out of
    // range.
    bad[36 + 25] = 3;  // the first Add's source layer
    writeBytes("layer.vtpg", bad);
    std::vector<uint8_t> cut = encodeProgramFile(loveProgram);
    // Cuts into the last of the seven instructions, number 6 counting from 0, so its operands run
    // past the end.
    cut.resize(cut.size() - 3);
    writeBytes("cut.vtpg", cut);
    std::vector<uint8_t> wide = encodeProgramFile(loveProgram);
    // The width is stored low byte first, so 256 is 0, 1. Both bytes have to change: with the
    // second left at 1 the width would be 356.
    wide[4] = 100;  // width 100
    wide[5] = 0;
    writeBytes("wide.vtpg", wide);
    std::vector<uint8_t> huge = encodeProgramFile(voteProgram);
    // Keeps the header and drops the instructions, because the size is to be refused before they
    // matter. A layer of 4096 x 4096 floats takes 64 MiB, so 256 layers take 16384 MiB, and the
    // four-byte picture adds 64: the 16448 MiB of the message.
    huge.resize(36);  // 256 layers of 4096 x 4096: 16 GiB
    const uint8_t sizes[12] = {0, 0x10, 0, 0, 0, 0x10, 0, 0, 0, 1, 0, 0};  // width, height, layerCount
    std::memcpy(huge.data() + 4, sizes, sizeof sizes);
    writeBytes("huge.vtpg", huge);
    fs::create_directory(path("folder.vtpg"));
    const UsageCase cases[] = {
        {"huge.vtpg", "huge.vtpg: 256 layers of 4096 x 4096 needs 16448 MiB, over the memory limit of 1024 MiB"},
        {"/dev/zero", "/dev/zero: not a program file: no VTPG magic"},
        {"folder.vtpg", "folder.vtpg: cannot read: Is a directory"},
        {"missing.vtpg", "missing.vtpg: cannot open: No such file or directory"},
        {"short.vtpg", "short.vtpg: not a program file"},
        {"magic.vtpg", "magic.vtpg: not a program file: no VTPG magic"},
        {"layer.vtpg", "layer.vtpg: malformed program: instruction 2 (Add) at byte 24: layer operand 3 (byte 25)"},
        {"cut.vtpg", "cut.vtpg: malformed program: instruction 6 (HsvAdjust) at byte 39: instruction runs past"},
        {"wide.vtpg", "wide.vtpg: malformed program: width 100 is not a power of two"},
    };
    for (const UsageCase& c : cases) {
        // Asks for both kinds of output, so the checks below show that a refused program leaves
        // neither.
        const Result r = run(std::string(c.arguments) + " -o out.png --layers out.raw");
        EXPECT_EQ(r.exitCode, 1) << c.arguments;
        expectOneErrorLine(r, c.words);
        EXPECT_FALSE(fs::exists(path("out.png")));
        EXPECT_FALSE(fs::exists(path("out.raw")));
    }
    // A starting-values file of the wrong size.
    writeBytes("small.raw", std::vector<uint8_t>(100, 0));
    // The expected size is 3 layers * 256 * 256 values * 4 bytes = 786432.
    const Result r = run("--builtin vote --init small.raw -o out.png");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "small.raw: layer file has 100 bytes, expected 786432");
    EXPECT_FALSE(fs::exists(path("out.png")));
    const Result endless = run("--builtin vote --init /dev/zero -o out.png");
    EXPECT_EQ(endless.exitCode, 1);
    expectOneErrorLine(endless, "/dev/zero: layer file has more than 786432 bytes");
    EXPECT_FALSE(fs::exists(path("out.png")));
}

TEST_F(TexgenTool, MaxMemorySetsTheLimitForEveryKindOfProgram) {
    // vote runs in a little over 1 MiB: its layers, its picture and its code.
    writeBytes("vote.vtpg", encodeProgramFile(voteProgram));
    // The layers take 786432 bytes and the picture 262144, together exactly 1 MiB. A limit of 1M
    // therefore lets those pass and fails once the code is added, while 512K further down fails on
    // the layers and picture alone and gives the other message.
    Result r = run("--builtin vote -o out.png --max-memory 1M");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "builtin vote: the program needs 1.1 MiB, over the memory limit of 1 MiB");
    r = run("vote.vtpg -o out.png --max-memory 1M");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "vote.vtpg: the program needs 1.1 MiB, over the memory limit of 1 MiB");
    r = run("vote.vtpg -o out.png --max-memory 512K");
    EXPECT_EQ(r.exitCode, 1);
    expectOneErrorLine(r, "vote.vtpg: 3 layers of 256 x 256 needs 1 MiB, over the memory limit of 524288 bytes");
    // Must stay ahead of the 2M run, which does write out.png.
    EXPECT_FALSE(fs::exists(path("out.png")));
    r = run("vote.vtpg -o out.png --max-memory 2M");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(path("out.png")));
    // A limit that cannot be understood is a usage fault with exit code 2, unlike a limit that is
    // too small, which gives 1.
    r = run("--builtin vote -o out.png --max-memory lots");
    EXPECT_EQ(r.exitCode, 2);
    expectOneErrorLine(r, "--max-memory takes a size such as 512M or 2G, not 'lots'");
}

TEST_F(TexgenTool, UnwritableOutputExitsThree) {
    const Result r = run("--builtin love -o no/such/dir/love.png");
    EXPECT_EQ(r.exitCode, 3);
    expectOneErrorLine(r, "no/such/dir/love.png");
}

// Links, FIFOs, '-' and devices as outputs: tool_outputs_test.cpp, for every tool.

TEST_F(TexgenTool, OutputUsageFaults) {
    const UsageCase cases[] = {
        {"--builtin vote -o x.jpg", "'x.jpg' does not end in .png"},
        {"--builtin vote -o x", "'x' does not end in .png"},
        {"--builtin vote -o - --layers -", "both go to standard output"},
        {"--builtin vote -o - --disasm", "--disasm and --time print to standard output"},
        {"--builtin vote --layers - --time", "--disasm and --time print to standard output"},
        {"--builtin vote --layers x.png", "'x.png' ends in .png but the output is a layer file (raw float32)"},
        {"--builtin vote -o y.png --layers x.PNG", "'x.PNG' ends in .png but the output is a layer file"},
    };
    for (const UsageCase& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        expectOneErrorLine(r, c.words);
        // Several rows send data to standard output, so the refusal has to come before the first
        // byte is written there.
        EXPECT_EQ(r.out, "") << c.arguments;
    }
    // The ending is compared without regard to case in both directions: X.PNG is accepted for a
    // picture, just as x.PNG is refused for layers above.
    EXPECT_EQ(run("--builtin vote -o X.PNG").exitCode, 0);
}

TEST_F(TexgenTool, HelpAndVersion) {
    Result r = run("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--builtin vote|love|credits", "-o, --output FILE", "--layers FILE", "--init FILE",
                               "--disasm", "--time", "--asm FILE.vtx", "--ops", "-h, --help", "--version",
                               "Exit codes:"})
        EXPECT_THAT(r.out, HasSubstr(option)) << option;
    r = run("-h");
    EXPECT_EQ(r.exitCode, 0);
    r = run("--version");
    EXPECT_EQ(r.exitCode, 0);
    // Compares the whole output, so a new version number needs a change here too.
    EXPECT_EQ(r.out, "velta-texgen 0.1.0\n");
}

}  // namespace
