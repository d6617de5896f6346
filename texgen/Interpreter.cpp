/*
 * Measures an instruction within a byte limit, or decodes and runs one and steps past it, both
 * guided by its opcode row.
 */
#include "texgen/Interpreter.h"

#include <cstring>

#include "texgen/OpcodeTable.h"

size_t instructionLength(const uint8_t* code, size_t available) {
    if (available == 0) return 0;
    const OpcodeInfo* info = findOpcode(code[0]);
    if (!info) return 1;
    const size_t fixed = 1u + info->operandCount;
    if (available < fixed) return 0;
    if (!info->hasText) return fixed;
    // The search stops at the last available byte, so an unterminated text gives 0.
    const void* terminator = std::memchr(code + fixed, 0, available - fixed);
    if (!terminator) return 0;
    return static_cast<size_t>(static_cast<const uint8_t*>(terminator) - code) + 1;
}

const uint8_t* executeInstruction(const uint8_t* code, GenLayer* const* layers) {
    const OpcodeInfo* info = findOpcode(code[0]);
    if (!info) return code + 1;
    Operands operands;
    decodeOperands(*info, code, layers, operands);
    info->run(operands);
    if (!info->hasText) return code + info->length();
    // length() already counts the zero byte: "hi" takes 8 + 2 = 10 bytes.
    return code + info->length() + std::strlen(operands.text);
}
