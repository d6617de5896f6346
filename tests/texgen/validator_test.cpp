// Malformed programs are rejected with their fault and byte offset before
// anything runs. Every stream lives in a buffer of exactly its length, so the
// address sanitizer catches a single byte read past it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "texgen/Disassembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

using ::testing::HasSubstr;

namespace {

// The stream copied into a heap block of exactly its size.
struct ExactStream {
    // An empty stream still gets a one-byte block, so data is non-null even then and a test that
    // wants a null code pointer has to set it itself. The copy is skipped for an empty vector,
    // whose data() may be null.
    explicit ExactStream(const std::vector<uint8_t>& bytes) : size(bytes.size()), data(new uint8_t[bytes.empty() ? 1 : bytes.size()]) {
        if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

struct Case {
    const char* name;
    TextureProgram header;  // code and codeSize filled from the stream
    std::vector<uint8_t> stream;
    ProgramFault fault;
    int64_t offset;  // -1 for header faults
    const char* words;  // expected in the description
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failing parameter would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

TextureProgram header(int32_t w, int32_t h, int32_t layers, int32_t r, int32_t g, int32_t b, int32_t a, int32_t ops) {
    return TextureProgram{w, h, layers, r, g, b, a, ops, nullptr, 0};
}

// Must stay above cases: withOps copies it while cases is being initialised, and globals in one
// file are initialised from top to bottom. With three layers, operands 0 to 2 are valid.
const TextureProgram ok3 = header(16, 16, 3, 0, 1, 2, -1, 1);

TextureProgram withOps(int32_t ops) {
    TextureProgram p = ok3;
    p.opCount = ops;
    return p;
}

// Truncated and unterminated instructions are reported at their opcode, bad layers and divisors at
// the operand byte itself. In "operands cut off", 20 0 1 fills bytes 0 to 2, so the short Subtract
// starts at 3. In "zero divisor", the Fill takes bytes 0 to 2, opcode 50 is at 3, its two layers
// at 4 and 5 and the divisor at 6. Unknown opcodes take one byte, so after 16 and 99 opcode 21 is
// at 2 and its source at 4. The cut-off convolution has 12 of its 13 bytes.
const std::vector<Case> cases = {
    {"width zero", header(0, 16, 3, 0, 1, 2, -1, 0), {}, ProgramFault::BadSize, -1, "width 0"},
    {"width not a power of two", header(24, 16, 3, 0, 1, 2, -1, 0), {}, ProgramFault::BadSize, -1, "width 24"},
    {"height too large", header(16, 8192, 3, 0, 1, 2, -1, 0), {}, ProgramFault::BadSize, -1, "height 8192"},
    {"height negative", header(16, -16, 3, 0, 1, 2, -1, 0), {}, ProgramFault::BadSize, -1, "height -16"},
    {"no layers", header(16, 16, 0, 0, 0, 0, -1, 0), {}, ProgramFault::BadLayerCount, -1, "layerCount 0"},
    {"too many layers", header(16, 16, 257, 0, 1, 2, -1, 0), {}, ProgramFault::BadLayerCount, -1, "layerCount 257"},
    {"red layer too high", header(16, 16, 3, 3, 1, 2, -1, 0), {}, ProgramFault::BadChannelLayer, -1, "redLayer 3"},
    {"blue layer negative", header(16, 16, 3, 0, 1, -1, -1, 0), {}, ProgramFault::BadChannelLayer, -1, "blueLayer -1"},
    {"alpha below -1", header(16, 16, 3, 0, 1, 2, -2, 0), {}, ProgramFault::BadChannelLayer, -1, "alphaLayer -2"},
    {"alpha too high", header(16, 16, 3, 0, 1, 2, 3, 0), {}, ProgramFault::BadChannelLayer, -1, "alphaLayer 3"},
    {"negative opCount", withOps(-1), {}, ProgramFault::BadOpCount, -1, "opCount -1"},
    {"more instructions than bytes", withOps(3), {0, 0, 255, 16}, ProgramFault::TruncatedInstruction, 4, "opCount is 3"},
    {"empty stream", withOps(1), {}, ProgramFault::TruncatedInstruction, 0, "ends after 0 bytes"},
    {"operands cut off", withOps(2), {20, 0, 1, 21, 0}, ProgramFault::TruncatedInstruction, 3, "Subtract"},
    {"convolution cut off", withOps(1), {50, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0}, ProgramFault::TruncatedInstruction, 0, "Convolve3x3"},
    {"text operands cut off", withOps(1), {14, 0, 1, 2}, ProgramFault::TruncatedInstruction, 0, "Text"},
    {"text without its zero", withOps(1), {14, 0, 1, 2, 3, 4, 0, 'a', 'b'}, ProgramFault::UnterminatedText, 0, "terminating zero"},
    {"text with no string at all", withOps(1), {14, 0, 1, 2, 3, 4, 0}, ProgramFault::UnterminatedText, 0, "Text"},
    {"destination layer out of range", withOps(2), {0, 0, 9, 20, 3, 1}, ProgramFault::LayerOutOfRange, 4, "layer operand 3 (byte 4)"},
    {"source layer out of range", withOps(1), {20, 0, 255}, ProgramFault::LayerOutOfRange, 2, "layer operand 255"},
    {"last Dot3 source out of range", withOps(1), {24, 0, 1, 2, 0, 1, 2, 7}, ProgramFault::LayerOutOfRange, 7, "Dot3"},
    {"text layer out of range", withOps(1), {14, 3, 1, 2, 3, 4, 0, 0}, ProgramFault::LayerOutOfRange, 1, "Text"},
    {"zero divisor", withOps(2), {0, 0, 9, 50, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, ProgramFault::ZeroDivisor, 6,
     "instruction 1 (Convolve3x3) at byte 3: divisor 0 (byte 6) would divide by zero"},
    {"layer byte behind unknown opcodes", withOps(3), {16, 99, 21, 2, 5}, ProgramFault::LayerOutOfRange, 4, "layer operand 5"},
};

class MalformedProgram : public ::testing::TestWithParam<Case> {};

TEST_P(MalformedProgram, RejectedWithFaultAndOffsetAndNothingRuns) {
    const Case& c = GetParam();
    ExactStream stream(c.stream);
    TextureProgram program = c.header;
    // An empty stream becomes a null pointer with size 0. That combination counts as truncated at
    // offset 0 when instructions are expected; MissingCode is for a null pointer with a non-zero
    // size.
    program.code = c.stream.empty() ? nullptr : stream.data.get();
    program.codeSize = stream.size;
    const ProgramCheck check = validateProgram(program);
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.offset, c.offset);
    const std::string text = describeFault(check, program);
    EXPECT_THAT(text, HasSubstr(c.words)) << text;

    GenLayerPool pool;
    ProgramRunner runner(&pool);
    EXPECT_FALSE(runner.run(program));
    // The pool starts empty, so a count and width still at 0 show that the runner refused the
    // program before setting up any layers.
    EXPECT_EQ(pool.count, 0);
    EXPECT_EQ(pool.width, 0);
}

INSTANTIATE_TEST_SUITE_P(Texgen, MalformedProgram, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             // Parameterised test names may hold only letters, digits and
                             // underscores and must be unique, so two case names must not differ
                             // in punctuation alone. "alpha below -1" becomes "alpha_below__1".
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(TexgenValidator, WellFormedEdgesPass) {
    // Unknown opcodes, an alpha layer, 256 layers with operand 255, an empty
    // text ending on the last byte, a 1 x 4096 layer size.
    const std::vector<uint8_t> bytes = {16, 255, 0, 255, 0, 14, 255, 0, 0, 0, 0, 0, 0};
    ExactStream stream(bytes);
    // Traced through the 13 bytes: opcodes 16 and 255 take one each, the Fill of layer 255 takes
    // bytes 2 to 4, and the Text takes 5 to 11 with its terminating zero at 12. Operand 255 is
    // valid only because there are 256 layers.
    TextureProgram program{1, 4096, 256, 0, 1, 2, 255, 4, stream.data.get(), stream.size};
    const ProgramCheck check = validateProgram(program);
    EXPECT_TRUE(check.ok()) << describeFault(check, program);
    // Bytes after the last instruction are never looked at.
    program.opCount = 2;
    // The two unknown opcodes use bytes 0 and 1. Byte 2 would open a Fill with no operands, which
    // would be a fault if a third instruction were read.
    program.codeSize = 3;
    EXPECT_TRUE(validateProgram(program).ok());
    // No instructions need no stream.
    TextureProgram empty{8, 8, 1, 0, 0, 0, -1, 0, nullptr, 0};
    EXPECT_TRUE(validateProgram(empty).ok());
    // A stream that is said to exist must be there.
    empty.codeSize = 4;
    // This fault comes up even with opCount 0, so the pointer is checked whether or not an
    // instruction needs it.
    EXPECT_EQ(validateProgram(empty).fault, ProgramFault::MissingCode);
}

TEST(TexgenBuiltinPrograms, StreamsHaveTheirLengthsAndAreWellFormed) {
    struct Expected {
        const TextureProgram* program;
        size_t bytes;
        int32_t ops;
    };
    for (const Expected& e : {Expected{&voteProgram, 104, 15}, Expected{&loveProgram, 46, 7}, Expected{&creditsProgram, 135, 19}}) {
        const TextureProgram& p = *e.program;
        EXPECT_EQ(p.codeSize, e.bytes);
        EXPECT_EQ(p.opCount, e.ops);
        EXPECT_EQ(p.width, 256);
        EXPECT_EQ(p.height, 256);
        EXPECT_EQ(p.layerCount, 3);
        EXPECT_EQ(p.alphaLayer, -1);
        EXPECT_TRUE(validateProgram(p).ok()) << describeFault(validateProgram(p), p);
        // The instructions use up the stream exactly.
        TextureProgram shorter = p;
        // Taking one byte away must break the last instruction; a stream with a spare byte at its
        // end would still pass here.
        shorter.codeSize = p.codeSize - 1;
        EXPECT_FALSE(validateProgram(shorter).ok());
        EXPECT_EQ(disassemble(p).size(), static_cast<size_t>(e.ops));
    }
}

TEST(TexgenDisassembler, ListsNamesAndWrittenOperands) {
    const std::vector<std::string> lines = disassemble(voteProgram);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Text        layer=0 x=47 y=59 size=18 weight=800 font=0 text=\"dont\"");
    EXPECT_EQ(lines[2], "Add         dst=0 src=1");
    EXPECT_EQ(lines[7], "Text        layer=1 x=151 y=160 size=25 weight=800 font=0 text=\"b          h\"");
    EXPECT_EQ(lines[9], "Fill        layer=2 value=1");
    // Fractions with the fewest decimals that give their byte back: 171/255 = 0.6706, 165/255 = 0.6471.
    EXPECT_EQ(lines[14], "HsvAdjust   red=0 green=1 blue=2 hue=0.67 saturation=1 value=0.647");
    // The instructions take 1, 5 and 13 bytes, 19 in all, which leaves 7 and 9 over. Convolution
    // weights are signed bytes, so 255 is listed as -1 and 128 as -128, while the divisor 2 stands
    // before them.
    const std::vector<uint8_t> bytes = {16, 53, 0, 1, 2, 64, 50, 0, 1, 2, 0, 255, 0, 0, 0, 0, 0, 0, 128, 7, 9};
    TextureProgram other{8, 8, 3, 0, 1, 2, -1, 3, bytes.data(), bytes.size()};
    const std::vector<std::string> more = disassemble(other);
    ASSERT_EQ(more.size(), 3u);
    EXPECT_EQ(more[0], "Nop         opcode=16");
    // 45 needs no decimals because it leads back to the same byte: 45 * 255 / 180 = 63.75, which
    // rounds to 64.
    EXPECT_EQ(more[1], "BlurAngle   dst=0 src=1 radius=2 angle=45");  // 64 * 180/255 = 45.18
    EXPECT_EQ(more[2], "Convolve3x3 dst=0 src=1 divisor=2 k00=0 k01=-1 k02=0 k10=0 k11=0 k12=0 k20=0 k21=0 k22=-128");
    // The full listing adds what disassemble leaves out: the header lines and the bytes after the
    // last instruction, as data. The program line names no alpha layer here, where alphaLayer is
    // -1.
    EXPECT_EQ(disassembleProgram(other),
              "# velta texture program: 3 instructions, 21 bytes\n"
              "program 8x8 layers 3 rgb 0 1 2\n"
              "Nop         opcode=16\n" +
                  more[1] + "\n" + more[2] + "\n" + "data 0x07 0x09\n");
    // One of each is counted in the singular.
    const std::vector<uint8_t> nop = {16};
    TextureProgram single{8, 8, 1, 0, 0, 0, -1, 1, nop.data(), nop.size()};
    const std::string listing = disassembleProgram(single);
    EXPECT_EQ(listing.substr(0, listing.find('\n') + 1), "# velta texture program: 1 instruction, 1 byte\n");
}

}  // namespace
