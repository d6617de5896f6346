// Program texts are files from elsewhere too: their header's sizes are held to
// the same memory limit as a program file's before anything runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TestPaths.h"
#include "texgen/ProgramLoader.h"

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
                EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
                EXPECT_NE(error.find("over the memory limit of 1024 MiB"), std::string::npos) << error;
            }
        }
    }
}

}  // namespace
