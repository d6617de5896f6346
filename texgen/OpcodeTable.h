#pragma once
// The opcode table: one row per operation -- number, name, what it does,
// each operand byte's name and how it decodes, and the handler. The
// interpreter, the validator, the disassembler, the assembler and the
// operation listing all read this one table (OperandText.h says how each
// kind of operand is written).
#include <cstddef>
#include <cstdint>

#include "texgen/GenLayer.h"

enum class OperandKind : uint8_t {
    Layer,     // pool index
    Integer,   // the byte as 0..255
    Divisor,   // the byte as 1..255: 0 is refused (it would divide by zero)
    Fraction,  // byte * (1/255), single; 255 gives exactly 1.0
    Step,      // byte * (1/4080), single; 255 gives 1/16
    Angle,     // byte * 0.7058824 degrees, single; 255 gives exactly 180
    Weight,    // byte * 4 (a font weight)
    Signed,    // the byte as -128..127
    Pattern,   // a raw pattern byte, passed by reference
};

struct OperandSpec {
    OperandKind kind;
    const char* name;
};

constexpr int32_t maxOperands = 12;

// The decoded operands of one instruction; entry i belongs to operand byte i + 1.
struct Operands {
    const uint8_t* bytes = nullptr;  // operand byte 1
    GenLayer* layer[maxOperands] = {};
    int32_t integer[maxOperands] = {};
    float real[maxOperands] = {};
    const char* text = nullptr;  // Text only: the zero-terminated string
};

using OperationHandler = void (*)(const Operands&);

struct OpcodeInfo {
    uint8_t number;
    const char* name;
    const char* summary;  // what it computes, one line
    uint8_t operandCount;
    bool hasText;    // a zero-terminated string, the operand "text", follows the operand bytes
    // Reads src (operand 1) around each value it writes to dst (operand 0),
    // so the two must be different layers ("dst not src"); programs that
    // name one layer for both are refused.
    bool readsAround;
    OperandSpec operands[maxOperands];
    OperationHandler run;

    // Bytes of the instruction, opcode byte included; for Text those of an
    // empty text (its zero byte).
    constexpr size_t length() const { return 1u + operandCount + (hasText ? 1u : 0u); }
};

// A byte that names no operation, as the texture language writes it:
// "Nop opcode=16".
constexpr const char* noOperationName = "Nop";
constexpr const char* noOperationOperand = "opcode";

// The row for an opcode byte, or null when the byte names no operation (such
// a byte is a one-byte instruction that does nothing).
const OpcodeInfo* findOpcode(uint8_t number);

// The row of the operation called `name` (exact spelling), or null.
const OpcodeInfo* findOpcodeByName(const char* name, size_t length);

// Every row, in opcode order.
const OpcodeInfo* opcodeRows();
int32_t opcodeRowCount();

// Decodes the operand bytes of the instruction at `code` (opcode byte first)
// with its row, resolving layer operands through `layers`.
void decodeOperands(const OpcodeInfo& info, const uint8_t* code, GenLayer* const* layers, Operands& operands);
