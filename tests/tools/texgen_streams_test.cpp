// velta-texgen's inputs and outputs at their edges: programs from pipes and
// FIFOs, outputs that would overwrite an input, standard output that cannot
// be written, messages that quote a file's bytes, and the limits on what a
// program may ask for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tests/tools/FullDevice.h"
#include "texgen/Assembler.h"
#include "texgen/ProgramFile.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using Result = ProgramRun;

class TexgenStreams : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("texgen_streams");
        tool = binaryDir() + "/velta-texgen";
        ASSERT_TRUE(fs::exists(tool)) << tool << " is not built";
        fs::copy_file(sourceDir() + "/examples/sun.vtx", path("sun.vtx"));
    }

    // `line` runs in bash in the test's folder with $T the tool; a hang
    // ends after a minute (exit 124) instead of stopping the test.
    Result run(const std::string& line) {
        std::ofstream(path("run.sh")) << "T='" << tool << "'\ncd '" << dir << "' || exit 99\n" << line
                                      << " >stdout.txt 2>stderr.txt\n";
        return runCommand("timeout 60 bash '" + path("run.sh") + "'", path("stdout.txt"), path("stderr.txt"));
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string dir;
    std::string tool;
};

// One line on stderr naming the tool and holding `words`.
void expectOneLine(const Result& r, const std::string& words) {
    EXPECT_EQ(r.err.rfind("velta-texgen: ", 0), 0u) << r.err;
    EXPECT_THAT(r.err, HasSubstr(words)) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.empty() ? std::string::npos : r.err.size() - 1) << r.err;
}

TEST_F(TexgenStreams, ProgramsComeFromPipesFifosAndStandardInput) {
    // The loader read 4 KiB to tell text from program file, then opened the
    // path again: a pipe had nothing left ("1:1: no header") and a FIFO
    // without .vtx waited for a second writer for ever.
    ASSERT_EQ(run("$T sun.vtx -o direct.png && $T --asm sun.vtx -o sun.vtpg").exitCode, 0);
    ASSERT_EQ(mkfifo(path("program").c_str(), 0600), 0);
    const char* lines[] = {
        "$T <(cat sun.vtx) -o piped.png",
        "cat sun.vtx | $T /dev/stdin -o piped.png",
        "cat sun.vtx | $T - -o piped.png",
        "cat sun.vtpg | $T - -o piped.png",
        "cat sun.vtx > program & $T program -o piped.png",
    };
    for (const char* line : lines) {
        fs::remove(path("piped.png"));
        const Result r = run(line);
        EXPECT_EQ(r.exitCode, 0) << line << ": " << r.err;
        EXPECT_EQ(readText(path("piped.png")), readText(path("direct.png"))) << line;
    }
    Result r = run("cat sun.vtx | $T --asm - -o piped.vtpg");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readText(path("piped.vtpg")), readText(path("sun.vtpg")));
    r = run("printf 'program 4x4 layers 1 rgb 0 0 0\\nFill layer=0 value=2\\n' | $T - -o x.png");
    EXPECT_EQ(r.exitCode, 1);
    expectOneLine(r, "standard input:2:20: value: 2 is out of range 0..1");
}

TEST_F(TexgenStreams, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    const std::string source = readText(path("sun.vtx"));
    fs::create_symlink("both.png", path("link.raw"));
    struct Case {
        const char* line;
        const char* words;
    };
    const Case cases[] = {
        {"$T --asm sun.vtx -o sun.vtx", "the output 'sun.vtx' is the program text 'sun.vtx'"},
        {"$T --asm sun.vtx -o ./sun.vtx", "the output './sun.vtx' is the program text 'sun.vtx'"},
        {"$T --builtin vote --layers link.raw -o both.png", "--layers 'link.raw' is the same file as the output"},
        {"$T --builtin vote -o both.png && $T --builtin vote --init both.png --layers link.raw",
         "--layers 'link.raw' is --init 'both.png'"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.line);
        EXPECT_EQ(r.exitCode, 2) << c.line;
        expectOneLine(r, c.words);
        EXPECT_EQ(readText(path("sun.vtx")), source) << c.line;
    }
    // Writing into one device twice is no loss.
    EXPECT_EQ(run("$T --builtin vote -o /dev/null --layers /dev/null").exitCode, 0);
}

TEST_F(TexgenStreams, ListingsThatCannotBeWrittenExitThree) {
    const std::string full = fullDevice(dir);
    const char* reasons[] = {"No space left on device", "Bad file descriptor"};
    for (const std::string& into : {"'" + full + "'", std::string("&-")}) {
        for (const char* listing : {"--ops", "--builtin vote --disasm", "--builtin vote --time",
                                    "--builtin vote --disasm -o out.png"}) {
            const std::string line = std::string("$T ") + listing + " >" + into + " 2>stderr.txt; exit $?; ";
            const Result r = run(line);
            EXPECT_EQ(r.exitCode, 3) << line;
            expectOneLine(r, std::string("cannot write standard output: ") + reasons[into[0] == '&']);
        }
    }
}

TEST_F(TexgenStreams, MessagesShowControlBytesAndZeroBytesEscaped) {
    // An operation named ESC ] 0 ; ... BEL set the terminal's title through
    // the error line; a zero byte cut the line before its reason.
    write("title.vtx", "program 4x4 layers 1 rgb 0 0 0\n\x1b]0;PWNED\a\x1b[2J layer=0\n");
    write("zero.vtx", "program 4x4 layers 1 rgb 0 0 0\n" + std::string("Fi\0ll layer=0\n", 14));
    write("latin1.vtx", "program 4x4 layers 1 rgb 0 0 0\nF\xe9ll\xc3\xa9 layer=0\n");
    struct Case {
        const char* file;
        const char* shown;
    };
    const Case cases[] = {
        {"title.vtx", "title.vtx:2:1: unknown operation '\\x1b]0;PWNED\\x07\\x1b[2J'; velta-texgen --ops lists"},
        {"zero.vtx", "zero.vtx:2:1: unknown operation 'Fi\\x00ll' (did you mean Fill?); velta-texgen --ops lists"},
        {"latin1.vtx", "latin1.vtx:2:1: unknown operation 'F\\xe9ll\xc3\xa9'"},
    };
    for (const Case& c : cases) {
        const Result r = run(std::string("$T ") + c.file + " -o x.png");
        EXPECT_EQ(r.exitCode, 1) << c.file;
        expectOneLine(r, c.shown);
        for (char byte : r.err.substr(0, r.err.size() - 1))
            EXPECT_TRUE(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f) << c.file << ": " << r.err;
    }
}

TEST_F(TexgenStreams, MaxMemoryHoldsForProgramTextsAsForProgramFiles) {
    // 16 layers of 4096 x 4096 and the picture: 1088 MiB.
    write("big.vtx", "program 4096x4096 layers 16 rgb 0 1 2\nFill layer=3 value=0.5\n");
    Result r = run("$T big.vtx -o x.png");
    EXPECT_EQ(r.exitCode, 1);
    expectOneLine(r, "big.vtx: 16 layers of 4096 x 4096 needs 1088 MiB, over the memory limit of 1024 MiB");
    EXPECT_FALSE(fs::exists(path("x.png")));
    r = run("$T big.vtx --layers x.raw --max-memory 2G --max-work 1");
    EXPECT_EQ(r.exitCode, 1);
    expectOneLine(r, "big.vtx: the program needs 32.1 M value steps, over the work limit of 1 (see --max-work)");
    r = run("$T --asm sun.vtx -o sun.vtpg --max-memory 256K");
    EXPECT_EQ(r.exitCode, 1);
    expectOneLine(r, "over the memory limit of 262144 bytes");
    EXPECT_FALSE(fs::exists(path("sun.vtpg")));
}

TEST_F(TexgenStreams, ProgramsTooLargeToRunAreListedAllTheSame) {
    // A listing never runs the program: neither its layers nor its work
    // count, only the instruction stream it holds.
    write("big.vtx", "program 4096x4096 layers 16 rgb 0 1 2\nFill layer=3 value=0.5\n");
    ProgramFile huge;
    AssemblyError error;
    ASSERT_TRUE(assembleProgram("program 4096x4096 layers 256 rgb 0 1 2\nCells layer=9 seed=1 count=255 gain=0\n",
                                huge, &error));
    const std::vector<uint8_t> bytes = encodeProgramFile(huge.program());
    write("huge.vtpg", std::string(bytes.begin(), bytes.end()));
    const struct {
        const char* line;
        const char* listed;
    } cases[] = {
        {"$T big.vtx --disasm", "\nprogram 4096x4096 layers 16 rgb 0 1 2\nFill        layer=3 value=0.5\n"},
        {"$T huge.vtpg --disasm --max-work 1",
         "\nprogram 4096x4096 layers 256 rgb 0 1 2\nCells       layer=9 seed=1 count=255 gain=0\n"},
        {"$T - --disasm --max-memory 64 < huge.vtpg", "\nCells       layer=9 seed=1 count=255 gain=0\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.line);
        EXPECT_EQ(r.exitCode, 0) << c.line << ": " << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.listed)) << c.line << ": " << r.out;
    }
    // Running it is refused as before.
    Result r = run("$T huge.vtpg -o x.png --disasm");
    EXPECT_EQ(r.exitCode, 1);
    expectOneLine(r, "huge.vtpg: 256 layers of 4096 x 4096 needs 16448 MiB, over the memory limit of 1024 MiB");
    EXPECT_EQ(r.out, "");
    // The instruction stream itself is still held to the limit.
    r = run("$T huge.vtpg --disasm --max-memory 4");
    EXPECT_EQ(r.exitCode, 1);
    expectOneLine(r, "huge.vtpg: the program needs 5 bytes, over the memory limit of 4 bytes");
}

TEST_F(TexgenStreams, ProgramsPastTheWorkLimitAreRefusedBeforeTheyRun) {
    // One instruction of 4096 x 4096 x 255 points took 12 s; a 4 KB program
    // of them hours. A long Text is many glyphs.
    write("cells.vtx", "program 4096x4096 layers 1 rgb 0 0 0\nCells layer=0 seed=1 count=255 gain=0\n");
    write("text.vtx", "program 256x256 layers 1 rgb 0 0 0\nText layer=0 x=0 y=90 size=100 weight=400 font=0 text=\"" +
                          std::string(200000, 'W') + "\"\n");
    struct Case {
        const char* line;
        int exitCode;
        const char* words;
    };
    const Case cases[] = {
        {"$T cells.vtx -o x.png", 1, "cells.vtx: the program needs 4.1 G value steps, over the work limit of 4 G"},
        {"$T text.vtx --layers x.raw", 1, "text.vtx: the program needs 4.5 G value steps, over the work limit of 4 G"},
        {"$T --builtin vote -o x.png --max-work 1M", 1, "over the work limit of 1 M (see --max-work)"},
        {"$T --builtin vote -o x.png --max-work lots", 2, "--max-work takes a count such as 500M or 64G, not 'lots'"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.line);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.line;
        expectOneLine(r, c.words);
        EXPECT_FALSE(fs::exists(path("x.png"))) << c.line;
        EXPECT_FALSE(fs::exists(path("x.raw"))) << c.line;
    }
    // Raised, the limit lets it run; a listing never runs the program.
    EXPECT_EQ(run("$T --builtin vote -o x.png --max-work 64M").exitCode, 0);
    EXPECT_EQ(run("$T cells.vtx --disasm").exitCode, 0);
}

}  // namespace
