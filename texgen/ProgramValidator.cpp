/*
 * Walks a program without running it, stops at the first fault, and turns such a result into one
 * line of text. The header comes first because the walk over the instructions relies on its layer
 * count, instruction count and code pointer. A ProgramCheck keeps positions and raw values rather
 * than wording, so describing it needs the same program it was made from.
 */
#include "texgen/ProgramValidator.h"

#include "texgen/Interpreter.h"
#include "texgen/OpcodeTable.h"

namespace {

// v & (v - 1) clears the lowest set bit, so only a power of two leaves 0: 64 & 63 is 0, but 96 &
// 95 is 64. The test for v >= 1 must stay, since 0 would pass the mask test. Code that wraps
// coordinates by masking with size - 1 depends on this rule.
bool isPowerOfTwoSize(int32_t v) { return v >= 1 && v <= 4096 && (v & (v - 1)) == 0; }

ProgramCheck headerFault(ProgramFault fault, const char* field, int64_t value) {
    ProgramCheck check;
    check.fault = fault;
    check.field = field;
    check.value = value;
    return check;
}

}  // namespace

std::string sourceIsDestinationReason(const OpcodeInfo& info) {
    return std::string(info.name) + " reads src around each value it writes, so dst must be another layer";
}

ProgramCheck validateProgram(const TextureProgram& p) {
    if (!isPowerOfTwoSize(p.width)) return headerFault(ProgramFault::BadSize, "width", p.width);
    if (!isPowerOfTwoSize(p.height)) return headerFault(ProgramFault::BadSize, "height", p.height);
    if (p.layerCount < 1 || p.layerCount > 256) return headerFault(ProgramFault::BadLayerCount, "layerCount", p.layerCount);
    const struct {
        const char* name;
        int32_t value;
    } channels[] = {{"redLayer", p.redLayer}, {"greenLayer", p.greenLayer}, {"blueLayer", p.blueLayer},
                    {"alphaLayer", p.alphaLayer}};
    for (const auto& channel : channels) {
        // Only alpha may be -1. Comparing the name pointers is enough because channel refers to
        // the table's own entries, so the alpha entry holds the very pointer in channels[3].
        const bool noAlpha = channel.value == -1 && channel.name == channels[3].name;
        if (!noAlpha && (channel.value < 0 || channel.value >= p.layerCount))
            return headerFault(ProgramFault::BadChannelLayer, channel.name, channel.value);
    }
    if (p.opCount < 0) return headerFault(ProgramFault::BadOpCount, "opCount", p.opCount);
    // A null pointer with codeSize 0 passes here. If opCount is above 0, the walk then reports a
    // truncated instruction before it touches the pointer.
    if (!p.code && p.codeSize > 0) return headerFault(ProgramFault::MissingCode, "code", 0);

    size_t offset = 0;
    for (int32_t n = 0; n < p.opCount; ++n) {
        ProgramCheck check;
        check.instruction = n;
        check.offset = static_cast<int64_t>(offset);
        check.instructionOffset = check.offset;
        const size_t available = p.codeSize - offset;
        if (available == 0) {
            check.fault = ProgramFault::TruncatedInstruction;
            return check;
        }
        const uint8_t* code = p.code + offset;
        check.opcode = code[0];
        const OpcodeInfo* info = findOpcode(code[0]);
        const size_t length = instructionLength(code, available);
        // No complete instruction fits in the bytes left. If the opcode and its operands do fit (4
        // bytes for three operands) and the operation carries a text, what is missing is the
        // text's zero byte; otherwise the instruction itself is cut short.
        if (length == 0) {
            const bool operandsFit = info && available >= 1u + info->operandCount;
            check.fault = operandsFit && info->hasText ? ProgramFault::UnterminatedText
                                                       : ProgramFault::TruncatedInstruction;
            return check;
        }
        // An opcode without a table entry has no operands to check and is stepped over by its
        // length.
        if (info) {
            for (int32_t i = 0; i < info->operandCount; ++i) {
                if (info->operands[i].kind == OperandKind::Divisor && code[1 + i] == 0) {
                    check.fault = ProgramFault::ZeroDivisor;
                    // Operands are one byte each after the opcode, so operand i of an instruction
                    // at byte 24 is at byte 25 + i.
                    check.offset = static_cast<int64_t>(offset) + 1 + i;
                    return check;
                }
                if (info->operands[i].kind != OperandKind::Layer) continue;
                if (code[1 + i] >= p.layerCount) {
                    check.fault = ProgramFault::LayerOutOfRange;
                    check.offset = static_cast<int64_t>(offset) + 1 + i;
                    check.value = code[1 + i];
                    return check;
                }
            }
            // Operand bytes 1 and 2 are dst and src. The reported offset is that of src, and
            // describeFault takes the byte before it as dst.
            if (info->readsAround && code[1] == code[2]) {
                check.fault = ProgramFault::SourceIsDestination;
                check.offset = static_cast<int64_t>(offset) + 2;
                check.value = code[2];
                return check;
            }
        }
        offset += length;
    }
    // Bytes left in the stream after opCount instructions are not a fault.
    return ProgramCheck{};
}

std::string describeFault(const ProgramCheck& check, const TextureProgram& program) {
    if (check.ok()) return "no fault";
    const std::string value = std::to_string(check.value);
    // Header faults are answered first, as they have no instruction or opcode to name.
    switch (check.fault) {
        case ProgramFault::BadSize:
            return std::string(check.field) + " " + value + " is not a power of two from 1 to 4096";
        case ProgramFault::BadLayerCount: return "layerCount " + value + " is not from 1 to 256";
        case ProgramFault::BadChannelLayer:
            return std::string(check.field) + " " + value + " is not below layerCount " +
                   std::to_string(program.layerCount) +
                   (check.field == std::string("alphaLayer") ? " (nor -1)" : "");
        case ProgramFault::BadOpCount: return "opCount " + value + " is negative";
        case ProgramFault::MissingCode: return "no instruction stream";
        default: break;
    }
    const OpcodeInfo* info = findOpcode(check.opcode);
    std::string where = "instruction " + std::to_string(check.instruction);
    // The stream ended exactly between two instructions, so there is no opcode to name. With
    // opCount 3 and two instructions filling 8 bytes, instruction 2 is reported at byte 8.
    if (check.fault == ProgramFault::TruncatedInstruction && check.offset >= 0 &&
        static_cast<size_t>(check.offset) >= program.codeSize)
        return where + " at byte " + std::to_string(check.offset) + ": instruction stream ends after " +
               std::to_string(program.codeSize) + " bytes but opCount is " + std::to_string(program.opCount);
    where += std::string(" (") + (info ? info->name : "no operation") + ") at byte " +
             std::to_string(check.instructionOffset);
    switch (check.fault) {
        case ProgramFault::TruncatedInstruction:
            return where + ": instruction runs past the end of the stream (" + std::to_string(program.codeSize) +
                   " bytes)";
        case ProgramFault::LayerOutOfRange:
            return where + ": layer operand " + value + " (byte " + std::to_string(check.offset) +
                   ") is not below layerCount " +
                   std::to_string(program.layerCount);
        case ProgramFault::UnterminatedText: return where + ": text has no terminating zero byte in the stream";
        case ProgramFault::ZeroDivisor:
            // Turns the byte position back into an operand index: byte 27 of an instruction at
            // byte 24 is operand 2. info is not null here, because validateProgram reports this
            // fault only for an opcode it found in the table.
            return where + ": " + info->operands[check.offset - check.instructionOffset - 1].name + " 0 (byte " +
                   std::to_string(check.offset) + ") would divide by zero; it is 1..255";
        case ProgramFault::SourceIsDestination:
            return where + ": dst and src are both layer " + value + " (bytes " + std::to_string(check.offset - 1) +
                   " and " + std::to_string(check.offset) + "); " + sourceIsDestinationReason(*info);
        default: return where + ": malformed";
    }
}
