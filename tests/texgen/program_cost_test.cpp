// A program's cost, told before it runs: the show's programs and the
// examples far below the limit, and the work growing with what the
// instructions ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programs/BuiltinPrograms.h"
#include "tests/support/TestPaths.h"
#include "texgen/Assembler.h"
#include "texgen/ProgramCost.h"
#include "texgen/ProgramLoader.h"

namespace {

// Prices programs with programWork, without running them. Texts go through workOf, which assembles
// them first, and the costs are compared with each other and with defaultWorkLimit. A text that
// does not assemble fails the test but does not stop it, so the cost returned then means nothing.
uint64_t workOf(const std::string& source) {
    ProgramFile file;
    AssemblyError error;
    EXPECT_TRUE(assembleProgram(source, file, &error)) << error.message;
    return programWork(file.program());
}

TEST(ProgramCost, TheShowsProgramsAndTheExamplesAreFarBelowTheLimit) {
    for (const TextureProgram* program : {&voteProgram, &loveProgram, &creditsProgram})
        EXPECT_LT(programWork(*program), defaultWorkLimit / 1000);
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/examples")) {
        if (entry.path().extension() != ".vtx") continue;
        ProgramFile file;
        std::string error;
        ASSERT_TRUE(loadProgram(entry.path().string(), file, &error)) << error;
        EXPECT_LT(programWork(file.program()), defaultWorkLimit / 1000) << entry.path();
        ++examples;
    }
    // A floor, so that an emptied folder cannot pass by never entering the loop.
    EXPECT_GE(examples, 4);
}

TEST(ProgramCost, WorkGrowsWithPixelsPointsAndCharacters) {
    const std::string head = "program 1024x1024 layers 1 rgb 0 0 0\n";
    const uint64_t values = 1024 * 1024;
    const uint64_t empty = workOf(head);
    EXPECT_EQ(empty, values);  // the packing
    EXPECT_EQ(workOf(head + "Fill layer=0 value=1\n") - empty, values + 1);
    EXPECT_EQ(workOf(head + "Cells layer=0 seed=1 count=200 gain=0\n") - empty, 200 * values + 1);
    const uint64_t oneCharacter = workOf(head + "Text layer=0 x=0 y=9 size=8 weight=400 font=0 text=\"a\"\n");
    const uint64_t tenCharacters = workOf(head + "Text layer=0 x=0 y=9 size=8 weight=400 font=0 text=\"aaaaaaaaaa\"\n");
    // Text costs one step, one pass over the layer and a share per character. Without the packing,
    // that pass and the step, one character's share is left; ten characters cost nine shares more
    // than one.
    EXPECT_EQ(tenCharacters - oneCharacter, 9 * (oneCharacter - empty - values - 1));
    // One Cells of 255 points over 4096 x 4096 is past the default limit.
    EXPECT_GT(workOf("program 4096x4096 layers 1 rgb 0 0 0\nCells layer=0 seed=1 count=255 gain=0\n"), defaultWorkLimit);
    // The need is rounded up to the next tenth of 2^30: one step past 9 G reads 9.1.
    EXPECT_EQ(overWorkLimit((uint64_t{9} << 30) + 1, uint64_t{4} << 30),
              "the program needs 9.1 G value steps, over the work limit of 4 G");
}

}  // namespace
