// Program texts are files from elsewhere too: their header's sizes are held to
// the same memory limit as a program file's before anything runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TestPaths.h"
#include "texgen/ProgramLoader.h"

using ::testing::HasSubstr;

namespace {

std::string writeText(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

TEST(ProgramLoader, TextHeaderOverTheMemoryLimitIsRefusedAndOneUnderItLoads) {
    const std::string dir = makeTempDir("program_loader");
    struct Case {
        const char* header;
        bool loads;
    } cases[] = {
        {"program 4096x4096 layers 256 rgb 0 1 2", false},  // 16 GiB of layers from 39 bytes
        {"program 4096x4096 layers 16 rgb 0 1 2", false},   // 1088 MiB, just over
        {"program 4096x4096 layers 14 rgb 0 1 2", true},    // 960 MiB
    };
    for (const Case& c : cases) {
        for (const char* name : {"big.vtx", "big.txt"}) {  // by name, and by its first word
            const std::string path = writeText(dir, name, std::string(c.header) + "\n");
            ProgramFile program;
            std::string error;
            EXPECT_EQ(loadProgram(path, program, &error), c.loads) << c.header << " in " << name;
            if (!c.loads) {
                EXPECT_THAT(error, HasSubstr(path + ": ")) << error;
                EXPECT_THAT(error, HasSubstr("over the memory limit of 1024 MiB")) << error;
            }
        }
    }
}

TEST(ProgramLoader, TextIsToldByItsContentWhateverItsName) {
    // "program" followed by a tab, or after a byte order mark, or with CR line
    // ends, was taken for a program file unless the name ended in .vtx.
    const std::string dir = makeTempDir("program_loader_content");
    const char* texts[] = {
        "program\t4x4 layers 1 rgb 0 0 0\nFill layer=0 value=1\n",
        "\xef\xbb\xbfprogram 4x4 layers 1 rgb 0 0 0\nFill layer=0 value=1\n",
        "program 4x4 layers 1 rgb 0 0 0\rFill layer=0 value=1\r",
        "\xef\xbb\xbf# a comment\nprogram 4x4 layers 1 rgb 0 0 0\nFill layer=0 value=1\n",
    };
    for (const char* text : texts) {
        const std::string path = writeText(dir, "program.txt", text);
        ProgramFile program;
        std::string error;
        EXPECT_TRUE(loadProgram(path, program, &error)) << error << " for " << text;
        EXPECT_EQ(program.header.opCount, 1) << text;
    }
}

TEST(ProgramLoader, AMemoryLimitHoldsForTextsAsForProgramFiles) {
    const std::string dir = makeTempDir("program_loader_limit");
    const std::string path = writeText(dir, "big.txt", "program 4096x4096 layers 16 rgb 0 1 2\n");
    ProgramFile program;
    std::string error;
    EXPECT_TRUE(loadProgram(path, program, &error, uint64_t{2} << 30)) << error;
    EXPECT_TRUE(loadProgramText(path, program, &error, uint64_t{2} << 30)) << error;
    EXPECT_FALSE(loadProgramText(path, program, &error));
    EXPECT_THAT(error, HasSubstr("over the memory limit of 1024 MiB")) << error;
}

}  // namespace
