#pragma once
// Operand values as the texture language writes them: one row per operand
// kind with its written range and the conversion between an operand byte and
// its text. The disassembler writes with it, the assembler reads with it, and
// the operation listing shows its ranges.
#include <cstdint>
#include <string>
#include <string_view>

#include "texgen/OpcodeTable.h"

struct OperandKindInfo {
    OperandKind kind;
    const char* shown;    // as the listing shows an operand of this kind: "0..1", "LAYER"
    const char* range;    // the written values it takes: "0..1", "0..255"
    const char* meaning;  // one line for the listing's legend
    bool decimal;         // written as a decimal number and rounded to the nearest byte;
                          // otherwise a whole number that must be exact
    int32_t perByteNumerator;  // the written value is byte * numerator / denominator
    int32_t perByteDenominator;
    int32_t lowest;   // the written range of a whole kind (a decimal kind
    int32_t highest;  // goes from 0 to 255 * numerator / denominator)
};

const OperandKindInfo& operandKindInfo(OperandKind kind);
const OperandKindInfo* operandKindRows();
int32_t operandKindRowCount();

// The text of operand byte b: the shortest that parses back to b.
std::string formatOperand(OperandKind kind, uint8_t b);

// The byte that `text` stands for; false with a reason such as
// "300 is out of range 0..255". A layer operand is only checked against 0..255.
bool parseOperand(OperandKind kind, std::string_view text, uint8_t& byte, std::string& error);
