#pragma once
// Checks a program before anything of it runs: a program that passes cannot
// make the interpreter read outside its instruction stream or its layers.
#include <cstdint>
#include <string>

#include "texgen/TextureProgram.h"

enum class ProgramFault {
    None,
    BadSize,               // width or height not a power of two from 1 to 4096
    BadLayerCount,         // layerCount not 1..256
    BadChannelLayer,       // a colour layer not below layerCount (alpha may be -1)
    BadOpCount,            // opCount negative
    MissingCode,           // no instruction stream although codeSize says there is one
    TruncatedInstruction,  // an instruction runs past the end of the stream
    LayerOutOfRange,       // a layer operand not below layerCount
    UnterminatedText,      // a Text string without its zero byte inside the stream
    ZeroDivisor,           // a divisor operand of 0
    SourceIsDestination,   // dst and src one layer in an operation that reads src around each value
};

struct ProgramCheck {
    ProgramFault fault = ProgramFault::None;
    const char* field = nullptr;  // the header field at fault, for header faults
    int64_t offset = -1;          // stream offset of the faulty byte (the instruction's
                                  // first byte, or the operand byte at fault); -1 for header faults
    int64_t instructionOffset = -1;  // stream offset of the faulty instruction's first byte
    int32_t instruction = -1;     // 0-based number of the faulty instruction
    uint8_t opcode = 0;           // its opcode byte
    int64_t value = 0;            // the offending header value or operand byte

    bool ok() const { return fault == ProgramFault::None; }
};

ProgramCheck validateProgram(const TextureProgram& program);

struct OpcodeInfo;

// Why an operation that reads around (OpcodeInfo::readsAround) needs dst
// other than src: "BlurX reads src around each value it writes, so dst must
// be another layer". The assembler and describeFault say the same.
std::string sourceIsDestinationReason(const OpcodeInfo& info);

// One line naming the fault, e.g. "instruction 2 (Add) at byte 24: layer operand 5 (byte 25) is not below layerCount 3".
std::string describeFault(const ProgramCheck& check, const TextureProgram& program);
