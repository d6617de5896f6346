/*
 * Decodes program bytes into lines of text. disassembleInstruction looks one instruction up in the
 * opcode table and prints its operands, and listInstructions walks the code, calling it at each
 * offset. disassembleProgram puts the header before those lines and uses the offset where the walk
 * ended to print the remaining bytes as data, so instructions and data together cover the code
 * once.
 */
#include "texgen/Disassembler.h"

#include <cstdio>

#include "texgen/Interpreter.h"
#include "texgen/OpcodeTable.h"
#include "texgen/OperandText.h"

namespace {

// Quote, backslash and every byte outside printable ASCII are escaped, so a
// listing is plain ASCII whatever the text holds.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        // Where char is signed, a byte such as 0xe9 would be negative and print with extra leading
        // digits; as unsigned it becomes \xe9.
        const unsigned char b = static_cast<unsigned char>(*c);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20 || b >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", b);
            out += escape;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out + "\"";
}

// Names padded to the longest (Convolve3x3) so that operands line up.
std::string paddedName(const char* name) {
    std::string out = name;
    // Fill gets eight blanks and Convolve3x3 one; a name of 12 or more characters still gets one
    // blank, so it never runs into its first operand.
    out.resize(out.size() < 12 ? 12 : out.size() + 1, ' ');
    return out;
}

}  // namespace

std::string disassembleInstruction(const uint8_t* code, size_t available) {
    // The length is checked before the code is read, since the operands and text below are fetched
    // without further bounds checks.
    const size_t length = instructionLength(code, available);
    if (length == 0) return "";
    const OpcodeInfo* info = findOpcode(code[0]);
    if (!info) return paddedName(noOperationName) + noOperationOperand + "=" + std::to_string(code[0]);
    std::string line = paddedName(info->name);
    for (int32_t i = 0; i < info->operandCount; ++i) {
        if (i > 0) line += ' ';
        // Each operand is one byte: operand i sits at code[1 + i], after the opcode.
        line += std::string(info->operands[i].name) + "=" + formatOperand(info->operands[i].kind, code[1 + i]);
    }
    if (info->hasText) line += " text=" + quoted(reinterpret_cast<const char*>(code + 1 + info->operandCount));
    return line;
}

namespace {

// Appends the lines of the program's instructions; returns the bytes they take.
size_t listInstructions(const TextureProgram& program, std::vector<std::string>& lines) {
    size_t offset = 0;
    for (int32_t n = 0; n < program.opCount && offset < program.codeSize; ++n) {
        const size_t available = program.codeSize - offset;
        const size_t length = instructionLength(program.code + offset, available);
        // The walk cannot advance past an instruction that does not fit, so it stops and leaves
        // offset at its first byte.
        if (length == 0) break;
        lines.push_back(disassembleInstruction(program.code + offset, available));
        offset += length;
    }
    return offset;
}

}  // namespace

std::vector<std::string> disassemble(const TextureProgram& program) {
    std::vector<std::string> lines;
    listInstructions(program, lines);
    return lines;
}

std::string programHeaderLine(const TextureProgram& p) {
    // An alphaLayer of -1 means there is none; the word rgb or rgba tells a reader whether three
    // or four layer numbers follow.
    std::string line = "program " + std::to_string(p.width) + "x" + std::to_string(p.height) + " layers " +
                       std::to_string(p.layerCount) + (p.alphaLayer == -1 ? " rgb " : " rgba ") +
                       std::to_string(p.redLayer) + " " + std::to_string(p.greenLayer) + " " +
                       std::to_string(p.blueLayer);
    if (p.alphaLayer != -1) {
        line += ' ';
        line += std::to_string(p.alphaLayer);
    }
    return line;
}

std::string disassembleProgram(const TextureProgram& program) {
    std::string text = "# velta texture program: " + std::to_string(program.opCount) +
                       (program.opCount == 1 ? " instruction, " : " instructions, ") +
                       std::to_string(program.codeSize) + (program.codeSize == 1 ? " byte\n" : " bytes\n");
    text += programHeaderLine(program) + "\n";
    std::vector<std::string> lines;
    const size_t offset = listInstructions(program, lines);
    for (const std::string& line : lines) text += line + "\n";
    // Twenty bytes left over give one row of 16 and one of 4; with none left, no data line is
    // written.
    for (size_t row = offset; row < program.codeSize; row += 16) {
        text += "data";
        for (size_t i = row; i < program.codeSize && i < row + 16; ++i) {
            char byte[8];
            std::snprintf(byte, sizeof byte, " 0x%02x", program.code[i]);
            text += byte;
        }
        text += "\n";
    }
    return text;
}
