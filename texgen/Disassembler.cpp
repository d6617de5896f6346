#include "texgen/Disassembler.h"

#include <cstdio>

#include "texgen/GenMath.h"
#include "texgen/Interpreter.h"
#include "texgen/OpcodeTable.h"

namespace {

std::string formatFloat(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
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

std::string operandText(OperandKind kind, uint8_t b) {
    const std::string raw = std::to_string(b);
    switch (kind) {
        case OperandKind::Layer:
        case OperandKind::Integer: return raw;
        case OperandKind::Fraction: return formatFloat(genmath::fraction(b)) + " (" + raw + ")";
        case OperandKind::Step: return formatFloat(static_cast<float>(b) * genmath::inv4080) + " (" + raw + ")";
        case OperandKind::Angle:
            return formatFloat(static_cast<float>(b) * genmath::angleDegreesPerByte) + "deg (" + raw + ")";
        case OperandKind::Weight: return std::to_string(b * 4);
        case OperandKind::Signed: return std::to_string(static_cast<int8_t>(b));
        case OperandKind::Pattern: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", b);
            return hex;
        }
    }
    return raw;
}

}  // namespace

std::string disassembleInstruction(const uint8_t* code, size_t available, size_t offset) {
    char head[48];
    const OpcodeInfo* info = available > 0 ? findOpcode(code[0]) : nullptr;
    std::snprintf(head, sizeof head, "%6zu  %-12s", offset, info ? info->name : "(none)");
    std::string line = head;
    if (!info) return line + (available > 0 ? "opcode=" + std::to_string(code[0]) : std::string("end of stream"));
    const size_t length = instructionLength(code, available);
    if (length == 0) return line + "(truncated)";
    for (int32_t i = 0; i < info->operandCount; ++i) {
        if (i > 0) line += ' ';
        line += std::string(info->operands[i].name) + "=" + operandText(info->operands[i].kind, code[1 + i]);
    }
    if (info->hasText) line += " text=" + quoted(reinterpret_cast<const char*>(code + 1 + info->operandCount));
    return line;
}

std::vector<std::string> disassemble(const TextureProgram& program) {
    std::vector<std::string> lines;
    size_t offset = 0;
    for (int32_t n = 0; n < program.opCount && offset < program.codeSize; ++n) {
        const size_t available = program.codeSize - offset;
        lines.push_back(disassembleInstruction(program.code + offset, available, offset));
        const size_t length = instructionLength(program.code + offset, available);
        if (length == 0) break;
        offset += length;
    }
    return lines;
}
