// Operand combinations that cannot give a meaningful result are refused
// before anything runs: by the assembler with their place in the text, and
// by the validator in a program file (which another tool or an old velta may
// have written).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texgen/Assembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/OpcodeTable.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

namespace {

// "dst = src" written last, so that the column is that of src's value.
struct AroundCase {
    const char* name;
    const char* otherOperands;  // everything but dst and src
};

// Every operation documented as "dst not src": each reads src around the
// value it writes, so writing into src changes what it reads next.
const AroundCase aroundCases[] = {
    {"SineWarp", "freqH=1 freqV=2 ampH=0.1 ampV=0.1 phaseH=0 phaseV=0"},
    {"Lookup", "u=0 v=1"},
    {"Displace", "xOffset=0 yOffset=1 strength=0.5"},
    {"Convolve3x3", "divisor=1 k00=0 k01=1 k02=0 k10=1 k11=1 k12=1 k20=0 k21=1 k22=0"},
    {"BlurX", "radius=2"},
    {"BlurY", "radius=2"},
    {"BlurAngle", "radius=2 angle=30"},
};

const std::string header = "program 16x16 layers 3 rgb 0 1 2\n";

// The bytes of `source`'s only instruction after the header, assembled
// with dst and src on different layers; then src's byte is made dst's.
std::vector<uint8_t> storedWithSourceAsDestination(const std::string& instruction) {
    ProgramFile file;
    AssemblyError error;
    EXPECT_TRUE(assembleProgram(header + instruction, file, &error)) << error.message;
    file.code[2] = file.code[1];
    return file.code;
}

TEST(TexgenRefusedOperands, DestinationAsSourceRefusedByAssemblerAndValidator) {
    for (const AroundCase& c : aroundCases) {
        SCOPED_TRACE(c.name);
        const std::string start = std::string(c.name) + " " + c.otherOperands + " dst=2 ";
        // Assembled text: refused at src's value.
        ProgramFile file;
        AssemblyError error;
        ASSERT_FALSE(assembleProgram(header + "Fill layer=0 value=1\n" + start + "src=2\n", file, &error));
        EXPECT_EQ(formatAssemblyError("p.vtx", error),
                  "p.vtx:3:" + std::to_string(start.size() + 5) + ": dst and src are both layer 2: " + c.name +
                      " reads src around each value it writes, so dst must be another layer");
        // The same written src first: the place is still the later of the two.
        ASSERT_FALSE(assembleProgram(header + c.name + " src=1 " + c.otherOperands + " dst=1\n", file, &error));
        EXPECT_EQ(error.column, static_cast<int32_t>(std::string(c.name).size() + 7 + std::string(c.otherOperands).size() + 6));
        // Different layers assemble.
        ASSERT_TRUE(assembleProgram(header + start + "src=1\n", file, &error)) << error.message;

        // A program file with the same instruction: refused at src's byte.
        std::vector<uint8_t> code = storedWithSourceAsDestination(start + "src=1\n");
        TextureProgram program{16, 16, 3, 0, 1, 2, -1, 1, code.data(), code.size()};
        const ProgramCheck check = validateProgram(program);
        EXPECT_EQ(check.fault, ProgramFault::SourceIsDestination);
        EXPECT_EQ(check.offset, 2);
        EXPECT_EQ(describeFault(check, program), "instruction 0 (" + std::string(c.name) +
                                                     ") at byte 0: dst and src are both layer 2 (bytes 1 and 2); " +
                                                     c.name +
                                                     " reads src around each value it writes, so dst must be another layer");
    }
}

TEST(TexgenRefusedOperands, PointwiseOperationsMayUseOneLayerTwice) {
    // Each value is read before it is written: squaring a layer is fine.
    for (const char* line : {"Multiply dst=1 src=1\n", "Add dst=0 src=0\n", "Mix dst=2 src=2 t=0.5\n",
                             "Lookup dst=1 src=0 u=1 v=1\n", "Displace dst=0 src=1 xOffset=0 yOffset=0 strength=1\n"}) {
        ProgramFile file;
        AssemblyError error;
        EXPECT_TRUE(assembleProgram(header + line, file, &error)) << line << error.message;
        EXPECT_TRUE(validateProgram(file.program()).ok()) << line;
    }
}

TEST(TexgenRefusedOperands, BlurInPlaceOfAZeroOnePatternIsRefusedNotRunToValuesAboveOne) {
    // Blurred in place, a row of alternating 0 and 1 read values it had
    // already written and came out as high as 1.12.
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    std::vector<uint8_t> code = {13, 0, 1, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};  // BitPattern
    const TextureProgram pattern{16, 16, 1, 0, 0, 0, -1, 1, code.data(), code.size()};
    ASSERT_TRUE(runner.run(pattern));
    const std::vector<float> before(pool.layers[0]->data, pool.layers[0]->data + 256);
    code.insert(code.end(), {51, 0, 0, 2});  // BlurX dst=0 src=0 radius=2
    const TextureProgram inPlace{16, 16, 1, 0, 0, 0, -1, 2, code.data(), code.size()};
    EXPECT_FALSE(runner.run(inPlace));
    EXPECT_EQ(std::vector<float>(pool.layers[0]->data, pool.layers[0]->data + 256), before);
}

}  // namespace
