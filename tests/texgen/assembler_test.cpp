// The texture language: listing a program and assembling the listing gives
// the same bytes back, values mean what the interpreter decodes, and every
// fault in a source names its line and column.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "programs/BuiltinPrograms.h"
#include "texgen/Assembler.h"
#include "texgen/Disassembler.h"
#include "texgen/OpcodeListing.h"
#include "texgen/OpcodeTable.h"
#include "texgen/OperandText.h"
#include "texgen/ProgramFile.h"
#include "texgen/ProgramValidator.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Disassembles, assembles the text, and expects the very same header and bytes.
void expectRoundTrip(const TextureProgram& program, const char* what) {
    // A failed ASSERT leaves only this helper, so a test that calls it several times still tries
    // its other programs. Validating first keeps a malformed input from being taken for a fault of
    // the listing or the assembler.
    ASSERT_TRUE(validateProgram(program).ok()) << what;
    const std::string text = disassembleProgram(program);
    ProgramFile back;
    AssemblyError error;
    ASSERT_TRUE(assembleProgram(text, back, &error))
        << what << ": " << formatAssemblyError("listing", error) << "\n" << text;
    // Both programs are encoded to file bytes, so one comparison covers the header fields and the
    // code. The listing goes into the failure message, since the bytes alone would say little
    // about which line went wrong.
    EXPECT_EQ(encodeProgramFile(back.program()), encodeProgramFile(program)) << what << "\n" << text;
    // The listing of the assembled program is the same text again.
    EXPECT_EQ(disassembleProgram(back.program()), text) << what;
}

TEST(TexgenAssembler, BuiltinProgramsRoundTripByteForByte) {
    expectRoundTrip(voteProgram, "vote");
    expectRoundTrip(loveProgram, "love");
    expectRoundTrip(creditsProgram, "credits");
}

// Every operation 256 times, its operand bytes running through all 256
// values (layer operands too: the program has 256 layers), byte i of
// instruction n being (n + 37 i) & 255 (a divisor 1 for 0, which is refused); then texts with every non-zero byte,
// bytes that name no operation, and bytes after the last instruction.
std::vector<uint8_t> everyOpcodeStream(int32_t& opCount) {
    std::vector<uint8_t> code;
    // Counts instructions, not bytes. The header carries this number, and it decides where the
    // instructions end and the plain data begins, so each push of an opcode below needs its own
    // increment.
    opCount = 0;
    for (int32_t r = 0; r < opcodeRowCount(); ++r) {
        const OpcodeInfo& row = opcodeRows()[r];
        for (int32_t n = 0; n < 256; ++n) {
            code.push_back(row.number);
            for (int32_t i = 0; i < row.operandCount; ++i) {
                // The offset 37 * i is fixed for one operand, so as n goes from 0 to 255 that
                // operand takes each byte value once, while neighbouring operands hold different
                // values. For n = 250 and i = 1 the sum 287 wraps to 31.
                const uint8_t byte = static_cast<uint8_t>((n + 37 * i) & 255);
                // The divisor of Convolve3x3 is operand 2, so its offset is 74 and n = 182 gives
                // 0. That one becomes 1, as the program would otherwise fail validation before any
                // listing is made.
                code.push_back(byte == 0 && row.operands[i].kind == OperandKind::Divisor ? 1 : byte);
            }
            if (row.hasText) {
                // The text length goes round 0, 1, 2, 3, 4, so empty texts occur too. Taking the
                // remainder by 255 and adding 1 keeps each byte within 1..255: a zero here would
                // end the text early and turn its remaining bytes into instructions. For n = 4 and
                // c = 3 the byte is 1 + 181 = 182.
                for (int32_t c = 0; c < n % 5; ++c) code.push_back(static_cast<uint8_t>(1 + (n * 7 + c * 51) % 255));
                code.push_back(0);
            }
            ++opCount;
        }
    }
    // Opcode 14 is Text. The result is used without a null check, so this row has to stay in the
    // opcode table. Its operands are all zero here, because only the long text after them matters.
    const OpcodeInfo* text = findOpcode(14);
    code.push_back(text->number);
    for (int32_t i = 0; i < text->operandCount; ++i) code.push_back(0);
    for (int32_t c = 1; c < 256; ++c) code.push_back(static_cast<uint8_t>(c));  // '"', '\\', '#', controls, high bytes
    code.push_back(0);
    ++opCount;
    for (int32_t b = 0; b < 256; ++b)
        if (!findOpcode(static_cast<uint8_t>(b))) {
            // A byte without a row in the table is a whole instruction by itself, with no
            // operands. The listing has to keep its number, written as in Nop opcode=3, or the
            // byte would be lost on the way back.
            code.push_back(static_cast<uint8_t>(b));
            ++opCount;
        }
    // opCount is not raised for these, so they lie behind the last instruction and are listed as
    // data. Bytes 14 and 20 are opcodes elsewhere, which shows that the count, not the byte value,
    // separates the two parts.
    for (uint8_t b : {14, 0, 1, 255, 20}) code.push_back(b);  // never run: an unterminated Text among them
    return code;
}

TEST(TexgenAssembler, ProgramsWithEveryOpcodeAndByteRoundTrip) {
    int32_t opCount = 0;
    // The programs below hold a pointer into this vector, so it must stay alive and unchanged
    // until the last round trip is done.
    const std::vector<uint8_t> code = everyOpcodeStream(opCount);
    // The layer count has to be 256 because layer operands run up to 255. This header names layer
    // 255 as its alpha layer, the highest possible number; the next one has -1 there, which makes
    // it an rgb header without alpha. Between them both header forms are covered with the same
    // code.
    expectRoundTrip(TextureProgram{1, 1, 256, 0, 1, 2, 255, opCount, code.data(), code.size()}, "every opcode");
    expectRoundTrip(TextureProgram{4096, 2, 256, 255, 0, 7, -1, opCount, code.data(), code.size()}, "rgb");
    // Nothing run at all: every byte is data.
    expectRoundTrip(TextureProgram{8, 8, 1, 0, 0, 0, -1, 0, code.data(), 40}, "only data");
    // With a null pointer and a size of 0 there is nothing but the header to bring back.
    expectRoundTrip(TextureProgram{8, 8, 1, 0, 0, 0, -1, 0, nullptr, 0}, "empty");
}

// The written value of every byte of every operand kind is what the
// interpreter decodes from it, to within half a step, so a program means what
// it says; and parsing the text gives the byte back.
TEST(TexgenAssembler, WrittenValuesAreTheDecodedValues) {
    for (int32_t k = 0; k < operandKindRowCount(); ++k) {
        const OperandKindInfo& kind = operandKindRows()[k];
        // An invented operation with a single operand of the kind under test, so that the
        // interpreter's own decoder can be run on one byte at a time. Byte 0 of the code below is
        // its opcode and byte 1 the operand.
        const OpcodeInfo probe{0, "probe", "", 1, false, false, {{kind.kind, "v"}}, nullptr};
        // One step of the byte is numerator / denominator. The multiplication by 0.5 comes first
        // so that the division is done in floating point; numerator / denominator in whole numbers
        // would give 0 for a fraction.
        const double halfStep = 0.5 * kind.perByteNumerator / kind.perByteDenominator;
        // For kinds with whole numbers the loop starts at the lowest byte that may be written, so
        // a divisor of 0 is left out. A signed kind has a negative lowest value, which max turns
        // into 0: its bytes 128 to 255 stand for -128 to -1 and are reached at the end of the
        // loop.
        for (int32_t b = kind.decimal ? 0 : std::max(kind.lowest, 0); b < 256; ++b) {
            const uint8_t code[2] = {0, static_cast<uint8_t>(b)};
            // Layer operands are looked up in this table, which needs 256 entries for the byte
            // values up to 255. The entries are null, so a decoded layer tells nothing about its
            // number, and the expected value below is the byte itself.
            GenLayer* layers[256] = {};
            Operands decoded;
            decodeOperands(probe, code, layers, decoded);
            const std::string text = formatOperand(kind.kind, code[1]);
            const double written = std::strtod(text.c_str(), nullptr);
            const double expected = kind.decimal ? decoded.real[0]
                                    : kind.kind == OperandKind::Layer ? b
                                    : kind.kind == OperandKind::Pattern ? decoded.bytes[0]
                                                                        : decoded.integer[0];
            // Half a step, and a little for the single-precision decoding.
            const double tolerance = kind.decimal ? halfStep * 1.001 : 0.0;
            // Whole-number kinds must match exactly. Decimal kinds can differ by the full half
            // step: byte 128 of a fraction decodes to 128 / 255 = 0.50196 but is written 0.5,
            // which is 0.5 / 255 away. Without the factor 1.001 such a tie could fail through
            // float rounding alone.
            EXPECT_LE(std::fabs(written - expected), tolerance) << kind.shown << " byte " << b << " as " << text;
            uint8_t back = 0;
            std::string why;
            EXPECT_TRUE(parseOperand(kind.kind, text, back, why)) << why;
            EXPECT_EQ(back, b) << kind.shown << " " << text;
        }
    }
}

// The byte the decimal k / scale stands for, in whole numbers: the nearest
// (halves up) of value * den / num.
int64_t exactByte(const OperandKindInfo& kind, int64_t k, int64_t scale) {
    // This is floor(value * den / num + 1/2) with everything brought over one divisor, so no
    // floating-point rounding can tip a tie. For the fraction 0.5, k = 5 and scale = 10 give (2 *
    // 5 * 255 + 10) / 20 = 2560 / 20 = 128. The truncating division acts as floor because k is not
    // negative.
    return (2 * k * kind.perByteDenominator + kind.perByteNumerator * scale) / (2 * kind.perByteNumerator * scale);
}

// Every byte of every decimal kind is listed with the fewest decimals of any
// decimal that gives it back, found here by trying them all; and the text
// listed gives it back. (A tie such as 0.5 x 255 = 127.5 rounds up: 0.5 is
// the byte 128, whose value is 0.50196.)
TEST(TexgenAssembler, ListedDecimalsAreTheShortestThatGiveTheByteBack) {
    // These five are exact ties: 0.1 x 255 = 25.5, 0.3 x 255 = 76.5, 0.7 x 255 = 178.5 and 0.9 x
    // 255 = 229.5 besides the 127.5 above. Except for 0.5 the decimals have no exact binary form,
    // so a conversion in floating point could land on the wrong side of the half.
    EXPECT_EQ(formatOperand(OperandKind::Fraction, 128), "0.5");
    EXPECT_EQ(formatOperand(OperandKind::Fraction, 26), "0.1");
    EXPECT_EQ(formatOperand(OperandKind::Fraction, 77), "0.3");
    EXPECT_EQ(formatOperand(OperandKind::Fraction, 179), "0.7");
    EXPECT_EQ(formatOperand(OperandKind::Fraction, 230), "0.9");
    for (int32_t r = 0; r < operandKindRowCount(); ++r) {
        const OperandKindInfo& kind = operandKindRows()[r];
        if (!kind.decimal) continue;
        int32_t fewest[256];
        // -1 marks a byte that no decimal has given yet.
        std::fill(fewest, fewest + 256, -1);
        int32_t found = 0;
        int64_t scale = 1;
        // The number of decimals grows by one each round and scale follows as its power of ten, so
        // the first round that reaches a byte uses the fewest decimals for it. Both must advance
        // together, or k / scale would no longer have the stated number of decimals.
        for (int32_t decimals = 0; found < 256 && decimals <= 6; ++decimals, scale *= 10) {
            // The value of byte 255 in units of 1 / scale, rounded down. It keeps exactByte at 255
            // or below and so the index into fewest within bounds. For a fraction with no decimals
            // it is 1, so k = 0 and k = 1 give the bytes 0 and 255; with one decimal k runs from 0
            // to 10.
            const int64_t largest = 255 * kind.perByteNumerator * scale / kind.perByteDenominator;
            for (int64_t k = 0; k <= largest; ++k) {
                const int64_t b = exactByte(kind, k, scale);
                // Only the first hit is stored, since later rounds would overwrite it with a
                // larger number of decimals. The comma keeps the count in the same condition, so
                // found counts bytes and not hits.
                if (fewest[b] < 0) fewest[b] = decimals, ++found;
            }
        }
        // A byte left at -1 would make the comparisons below meaningless, so the test stops here
        // if six decimals did not reach them all.
        ASSERT_EQ(found, 256) << kind.shown;
        for (int32_t b = 0; b < 256; ++b) {
            const std::string text = formatOperand(kind.kind, static_cast<uint8_t>(b));
            const size_t point = text.find('.');
            const int32_t decimals = point == std::string::npos ? 0 : static_cast<int32_t>(text.size() - point - 1);
            EXPECT_EQ(decimals, fewest[b]) << kind.shown << " byte " << b << " listed as " << text;
            std::string digits = text;
            // Without its point the text is the whole number k, and power is the scale that
            // belongs to it: "0.25" becomes 025, read in base ten as 25, over 100.
            if (point != std::string::npos) digits.erase(point, 1);
            int64_t power = 1;
            for (int32_t i = 0; i < decimals; ++i) power *= 10;
            // The text is checked with the whole-number arithmetic of this test before the parser
            // sees it. If the formatter and the parser shared a mistake, the round trip below
            // could still succeed.
            EXPECT_EQ(exactByte(kind, std::stoll(digits), power), b) << kind.shown << " " << text;
            uint8_t back = 0;
            std::string why;
            EXPECT_TRUE(parseOperand(kind.kind, text, back, why)) << why;
            EXPECT_EQ(back, b) << kind.shown << " " << text;
        }
    }
}

// Values a person writes: rounded to the nearest byte (halves up), other
// number forms, and the edges of each range.
TEST(TexgenAssembler, HandWrittenValuesRoundToTheNearestByte) {
    struct Case {
        OperandKind kind;
        const char* text;
        int byte;  // -1: rejected
    };
    // Worked values: 0.498 x 255 = 126.99 gives 127, and .25 gives 63.75, so 64; the angle 45 is
    // 45 x 255 / 180 = 63.75, also 64. A weight is stored divided by 4, so 800 is 200, 802 has no
    // byte and 1024 would need 256. Values beyond a range are refused, not clamped, and
    // hexadecimal is taken for whole numbers but not for decimals.
    const Case cases[] = {
        {OperandKind::Fraction, "0.5", 128},      {OperandKind::Fraction, "0.498", 127},
        {OperandKind::Fraction, "1", 255},        {OperandKind::Fraction, ".25", 64},
        {OperandKind::Fraction, "1.01", -1},      {OperandKind::Fraction, "-0.1", -1},
        {OperandKind::Fraction, "0x10", -1},      {OperandKind::Fraction, "1e-3", -1},
        {OperandKind::Step, "0.0625", 255},       {OperandKind::Step, "0.001", 4},
        {OperandKind::Step, "0.07", -1},          {OperandKind::Angle, "45", 64},
        {OperandKind::Angle, "180", 255},         {OperandKind::Angle, "181", -1},
        {OperandKind::Weight, "800", 200},        {OperandKind::Weight, "802", -1},
        {OperandKind::Weight, "1024", -1},        {OperandKind::Signed, "-1", 255},
        {OperandKind::Signed, "-128", 128},       {OperandKind::Signed, "128", -1},
        {OperandKind::Pattern, "0b00011000", 24}, {OperandKind::Pattern, "0xff", 255},
        {OperandKind::Integer, "256", -1},        {OperandKind::Integer, "-1", -1},
        {OperandKind::Integer, "12abc", -1},      {OperandKind::Integer, "", -1},
        {OperandKind::Layer, "0x03", 3},
    };
    for (const Case& c : cases) {
        uint8_t byte = 0;
        std::string why;
        const bool ok = parseOperand(c.kind, c.text, byte, why);
        EXPECT_EQ(ok, c.byte >= 0) << c.text << ": " << why;
        if (ok) {
            // The byte is compared only after a success; what a refused text leaves in it is not
            // part of the test. A refusal has to give a reason instead.
            EXPECT_EQ(byte, c.byte) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

TEST(TexgenAssembler, HandWrittenProgramAssembles) {
    // The lines mix indentation, a tab, a CR LF end and comments, and the # inside the quoted text
    // must not start a comment. The last line is a data word without bytes and without a line end.
    const char* source =
        "# two layers and a comment\n"
        "\n"
        "  program 64x32 layers 4 rgba 0 1 2 3   # header\n"
        "Fill value=0.5 layer=3\n"  // operands in any order
        "Text\tlayer=1 x=2 y=20 size=12 weight=400 font=1 text=\"a # \\\"b\\\" \\\\ \\xe9\"\r\n"
        "Convolve3x3 dst=0 src=1 divisor=1 k00=-1 k01=0 k02=1 k10=-2 k11=0 k12=2 k20=-1 k21=0 k22=0x01\n"
        "Nop opcode=3\n"
        "data 1 0x02\n"
        "data";
    ProgramFile file;
    AssemblyError error;
    ASSERT_TRUE(assembleProgram(source, file, &error)) << formatAssemblyError("src", error);
    const TextureProgram p = file.program();
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 32);
    EXPECT_EQ(p.layerCount, 4);
    EXPECT_EQ(p.alphaLayer, 3);
    // Fill, Text, Convolve3x3 and Nop are counted; the data lines add bytes but no instructions.
    EXPECT_EQ(p.opCount, 4);
    // Operands are stored in the order of the opcode table, whatever their order in the source:
    // Fill value=0.5 layer=3 becomes 0, 3, 128. The weight 400 is stored as 100, the kernel values
    // -1 and -2 as 255 and 254, and the text gets a closing zero byte.
    const std::vector<uint8_t> expected = {
        0,  3,  128,                                                                            // Fill
        14, 1,  2,   20,  12, 100, 1,  'a', ' ', '#', ' ', '"', 'b', '"', ' ', '\\', ' ', 0xe9, 0,  // Text
        50, 0,  1,   1,   255, 0,  1,  254, 0,   2,   255, 0,   1,                               // Convolve3x3
        3,                                                                                      // Nop
        1,  2};                                                                                 // data
    EXPECT_EQ(file.code, expected);
    EXPECT_TRUE(validateProgram(p).ok());
}

TEST(TexgenAssembler, ByteOrderMarkAndEveryKindOfLineEndAreRead) {
    // A byte order mark was read as the first word; a lone CR did not end a line.
    ProgramFile expected;
    AssemblyError error;
    ASSERT_TRUE(assembleProgram("program 8x8 layers 1 rgb 0 0 0\nFill layer=0 value=1\nRadial layer=0\n", expected,
                                &error));
    // In order: a byte order mark, lone CRs, CR LF with an empty line and no end on the last line,
    // and a mixture of all three line ends with tabs as blanks. Each has to give the code of the
    // plain source above.
    for (const char* source : {"\xef\xbb\xbfprogram 8x8 layers 1 rgb 0 0 0\nFill layer=0 value=1\nRadial layer=0\n",
                               "program 8x8 layers 1 rgb 0 0 0\rFill layer=0 value=1\rRadial layer=0\r",
                               "program 8x8 layers 1 rgb 0 0 0\r\nFill layer=0 value=1\r\n\r\nRadial layer=0",
                               "program\t8x8 layers 1 rgb 0 0 0\n\tFill layer=0 value=1\r\nRadial layer=0\r"}) {
        ProgramFile file;
        ASSERT_TRUE(assembleProgram(source, file, &error)) << formatAssemblyError("p.vtx", error);
        EXPECT_EQ(file.code, expected.code);
        EXPECT_EQ(file.header.opCount, 2);
    }
}

// A text is read as UTF-8, each character stored as the byte the text
// faces draw it from; an escape stores the byte it names.
TEST(TexgenAssembler, TextCharactersInUtf8BecomeTheirWindows1252Bytes) {
    // An empty stored text means a refusal, so an accepted empty text cannot be put in this table.
    // The opening quote is at column 52 of its line, so the first character within the quotes is
    // at 53. What precedes each fault is plain ASCII, so the columns are the same whether counted
    // in bytes or in characters.
    const struct {
        const char* written;  // between the quotes
        std::string stored;   // empty: refused
        int32_t column;       // of the refusal
        const char* words;
    } cases[] = {
        {"h\xc3\xa9llo", "h\xe9llo", 0, ""},                        // é U+00E9
        {"\xc3\xbf\xc2\xa0", "\xff\xa0", 0, ""},                      // the last Latin-1 ones
        {"5 \xe2\x82\xac \xe2\x80\x94 \xe2\x80\x99", "5 \x80 \x97 \x92", 0, ""},  // euro, dash, apostrophe
        {"\\xc3\\xa9 \\xe9", "\xc3\xa9 \xe9", 0, ""},               // escapes are bytes as they are
        {"\xc3\x83\xc2\xa9", "\xc3\xa9", 0, ""},                      // "Ã©" written in UTF-8 is two characters
        {"a\xce\xb1", "", 54, "'\xce\xb1' (U+03B1) is not a Windows-1252 character"},
        {"ab\xf0\x9f\x99\x82", "", 55, "(U+1F642) is not a Windows-1252"},
        {"\xc2\x80", "", 53, "(U+0080) is not a Windows-1252"},    // its byte draws the euro sign
        {"caf\xe9", "", 56, "byte 0xe9 is not UTF-8; save the text as UTF-8, or write the byte as \\xe9"},
        {"\xc3", "", 53, "byte 0xc3 is not UTF-8"},                   // cut short
        {"\xc3\\xa9", "", 53, "byte 0xc3 is not UTF-8"},              // an escape is no continuation
        {"\xc0\xa9", "", 53, "byte 0xc0 is not UTF-8"},               // overlong
        {"\xed\xa0\x80", "", 53, "byte 0xed is not UTF-8"},           // a surrogate
        {"ok\xa9", "", 55, "byte 0xa9 is not UTF-8"},                 // a continuation byte alone
    };
    for (const auto& c : cases) {
        const std::string source = std::string("program 16x16 layers 1 rgb 0 0 0\n") +
                                   "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"" + c.written + "\"\n";
        ProgramFile file;
        AssemblyError error;
        const bool assembled = assembleProgram(source, file, &error);
        if (c.stored.empty()) {
            EXPECT_FALSE(assembled) << c.written;
            EXPECT_EQ(error.line, 2) << c.written;
            EXPECT_EQ(error.column, c.column) << c.written << ": " << error.message;
            EXPECT_THAT(error.message, HasSubstr(c.words)) << error.message;
            continue;
        }
        ASSERT_TRUE(assembled) << c.written << ": " << error.message;
        // The 7 skips the opcode and its six operand bytes: layer, x, y, size, weight and font.
        // The string is then read up to the zero byte that closes the text in the code.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.code.data()) + 7), c.stored) << c.written;
    }
}

// One faulty source and where its message has to point. The name in what becomes part of the
// test's name, so it must be unique and made of letters and digits; words needs to be only a part
// of the message.
struct ErrorCase {
    const char* what;
    const char* source;
    int32_t line;
    int32_t column;
    const char* words;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class AssemblerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AssemblerErrors, NameLineAndColumn) {
    const ErrorCase& c = GetParam();
    ProgramFile file;
    AssemblyError error;
    ASSERT_FALSE(assembleProgram(c.source, file, &error));
    EXPECT_EQ(error.line, c.line) << error.message;
    // A wrong value is reported at the value and not at its name: in "Plasma layer=0 seed=300"
    // that is column 21. An unknown operand is reported at its name, and a missing one just behind
    // the last word, before any comment, so "Plasma layer=0 seed=3" gives 22.
    EXPECT_EQ(error.column, c.column) << error.message;
    EXPECT_THAT(error.message, HasSubstr(c.words)) << error.message;
    const std::string line = formatAssemblyError("p.vtx", error);
    // Searching backwards from position 0 can match only at the start, so this tests that the line
    // begins with file, line and column.
    EXPECT_EQ(line.rfind("p.vtx:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ", 0), 0u) << line;
    EXPECT_THAT(line, Not(HasSubstr("\n")));
}

#define HEAD "program 16x16 layers 3 rgb 0 1 2\n"

// The large numbers are chosen to catch lost digits: 1099511627777 is 2^40 + 1, which would pass
// as 1 if cut to 32 bits or fewer, and the 19 hex digits of the next case do not fit in 64 bits.
// The messages must quote them as written. The function at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, AssemblerErrors,
    ::testing::Values(
        ErrorCase{"UnknownOpcode", HEAD "Fill layer=0 value=1\n  Blurr dst=0 src=1 radius=2\n", 3, 3,
                  "unknown operation 'Blurr' (did you mean BlurX?)"},
        ErrorCase{"FarFromEveryName", HEAD "Sparkle layer=0\n", 2, 1,
                  "unknown operation 'Sparkle'; velta-texgen --ops"},
        ErrorCase{"WrongCase", HEAD "fill layer=0 value=1\n", 2, 1, "did you mean Fill?"},
        ErrorCase{"MissingOperand", HEAD "Plasma layer=0 seed=3   # no smoothness\n", 2, 22,
                  "Plasma is missing operand smoothness=0..1"},
        ErrorCase{"MissingText", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0\n", 2, 46,
                  "missing operand text="},
        ErrorCase{"OutOfRange", HEAD "Plasma layer=0 seed=300 smoothness=1\n", 2, 21, "seed: 300 is out of range 0..255"},
        ErrorCase{"FractionAboveOne", HEAD "Fill layer=0 value=1.5\n", 2, 20, "value: 1.5 is out of range 0..1"},
        ErrorCase{"LayerNotBelowCount", HEAD "Add dst=0 src=3\n", 2, 15, "src: layer 3 is not below the layer count 3"},
        ErrorCase{"WeightNotMultiple", HEAD "Text layer=0 x=1 y=2 size=3 weight=401 font=0 text=\"\"\n", 2, 36,
                  "not a multiple of 4"},
        ErrorCase{"NotANumber", HEAD "BlurX dst=0 src=1 radius=two\n", 2, 26, "'two' is not a whole number"},
        ErrorCase{"UnknownOperandName", HEAD "BlurX dst=0 src=1 radius=2 angle=3\n", 2, 28,
                  "BlurX has no operand 'angle' (it has dst, src, radius)"},
        ErrorCase{"OperandTwice", HEAD "BlurX dst=0 src=1 dst=2 radius=2\n", 2, 19, "operand dst given twice"},
        ErrorCase{"BareWord", HEAD "BlurX dst=0 src=1 2\n", 2, 19, "expected name=value"},
        ErrorCase{"BlanksAroundEquals", HEAD "BlurX dst = 0 src=1 radius=2\n", 2, 7, "(no blanks around '=')"},
        ErrorCase{"UnterminatedString", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"abc\n", 2, 52,
                  "string has no closing quote"},
        ErrorCase{"BackslashAtLineEnd", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"abc\\\n", 2, 52,
                  "string has no closing quote"},
        ErrorCase{"BackslashAtTextEnd", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"abc\\", 2, 52,
                  "string has no closing quote"},
        ErrorCase{"TooLargeByOne", HEAD "Plasma layer=0 seed=1099511627777 smoothness=1\n", 2, 21,
                  "seed: 1099511627777 is out of range 0..255"},
        ErrorCase{"TooLargeForAnyNumber", HEAD "Plasma layer=0 seed=0x123456789abcdef0123 smoothness=1\n", 2, 21,
                  "seed: 0x123456789abcdef0123 is out of range 0..255"},
        ErrorCase{"TooNegative", HEAD "Convolve3x3 dst=0 src=1 divisor=1 k00=-99999999999999999999 k01=0 k02=0 k10=0 "
                                      "k11=0 k12=0 k20=0 k21=0 k22=0\n", 2, 39,
                  "k00: -99999999999999999999 is out of range -128..127"},
        ErrorCase{"ZeroDivisor", HEAD "Convolve3x3 dst=0 src=1 k00=0 k01=0 k02=0 k10=0 k11=1 k12=0 k20=0 k21=0 k22=0 "
                                      "divisor=0\n", 2, 87, "divisor: 0 is out of range 1..255"},
        ErrorCase{"CarriageReturnsEndLines", HEAD "Fill layer=0 value=1\rFill layer=0 value=2\r", 3, 20,
                  "value: 2 is out of range 0..1"},
        ErrorCase{"BadEscape", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"a\\qb\"\n", 2, 54,
                  "unknown escape \\q"},
        ErrorCase{"ZeroByteInString", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"a\\x00\"\n", 2, 54,
                  "zero byte"},
        ErrorCase{"ShortHexEscape", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=\"\\x4\"\n", 2, 53,
                  "two hex digits"},
        ErrorCase{"TextNotQuoted", HEAD "Text layer=0 x=1 y=2 size=3 weight=400 font=0 text=abc\n", 2, 52,
                  "text is a quoted string"},
        ErrorCase{"StringForNumber", HEAD "Fill layer=0 value=\"1\"\n", 2, 20, "value is a number, not a string"},
        ErrorCase{"NopOfAnOpcode", HEAD "Nop opcode=20\n", 2, 12, "20 is the opcode of Add"},
        ErrorCase{"InstructionAfterData", HEAD "data 1 2\nFill layer=0 value=1\n", 3, 1, "no instruction can follow data"},
        ErrorCase{"BadDataByte", HEAD "data 1 256\n", 2, 8, "data: 256 is out of range"},
        ErrorCase{"NoHeader", "# nothing\n\n", 1, 1, "no header"},
        ErrorCase{"InstructionBeforeHeader", "\n  Fill layer=0 value=1\n" HEAD, 2, 3, "expected the header first"},
        ErrorCase{"SecondHeader", HEAD "Fill layer=0 value=1\n" HEAD, 3, 1, "a second header"},
        ErrorCase{"HeaderSizeNotPowerOfTwo", "program 256x100 layers 3 rgb 0 1 2\n", 1, 13,
                  "height 100 is not a power of two"},
        ErrorCase{"HeaderBadSize", "program 256 layers 3 rgb 0 1 2\n", 1, 9, "expected the size WIDTHxHEIGHT"},
        ErrorCase{"HeaderTooManyLayers", "program 8x8 layers 300 rgb 0 1 2\n", 1, 20, "layerCount 300 is not from 1 to 256"},
        ErrorCase{"HeaderChannelNotALayer", "program 8x8 layers 3 rgba 0 1 2 3\n", 1, 33, "alphaLayer 3 is not below"},
        ErrorCase{"HeaderEndsEarly", "program 8x8 layers 3 rgb 0 1\n", 1, 29, "header ends early: expected the blue layer"},
        ErrorCase{"HeaderExtraWord", "program 8x8 layers 3 rgb 0 1 2 3\n", 1, 32, "unexpected '3' after the header"},
        ErrorCase{"HeaderNotRgb", "program 8x8 layers 3 bgr 0 1 2\n", 1, 22, "expected 'rgb' or 'rgba'"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.what); });

TEST(TexgenOpcodeListing, ShowsEveryOperationWithItsOperandsAndRanges) {
    const std::string listing = opcodeListing();
    for (int32_t r = 0; r < opcodeRowCount(); ++r) {
        const OpcodeInfo& row = opcodeRows()[r];
        std::string line = std::to_string(row.number);
        // The number is padded to 4 characters and the name up to column 16, so Add is "20", two
        // blanks, "Add" and nine blanks before its operands. resize also cuts, so a name longer
        // than 12 characters would lose its end here.
        line.resize(4, ' ');
        line += row.name;
        line.resize(16, ' ');
        for (int32_t i = 0; i < row.operandCount; ++i)
            line += std::string(i ? " " : "") + row.operands[i].name + "=" + operandKindInfo(row.operands[i].kind).shown;
        EXPECT_THAT(listing, HasSubstr("  " + line)) << line;
        EXPECT_THAT(listing, HasSubstr(row.summary)) << row.name;
    }
    for (int32_t k = 0; k < operandKindRowCount(); ++k)
        EXPECT_THAT(listing, HasSubstr(operandKindRows()[k].meaning)) << operandKindRows()[k].shown;
    EXPECT_THAT(listing, HasSubstr("program WIDTHxHEIGHT layers COUNT rgb RED GREEN BLUE"));
    // Nop stands for the bytes without a row in the opcode table, so the loop over the rows does
    // not reach it and its line is checked by itself.
    EXPECT_THAT(listing, HasSubstr("Nop         opcode=0..255"));
}

}  // namespace
