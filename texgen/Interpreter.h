#pragma once
// Instruction framing and the single interpreter step.
#include <cstddef>
#include <cstdint>

#include "texgen/GenLayer.h"

// Bytes taken by the instruction at `code`, looking at no more than
// `available` bytes; 0 when it does not fit (a truncated instruction or a
// Text string without its zero byte). A byte that names no operation is a
// one-byte instruction.
size_t instructionLength(const uint8_t* code, size_t available);

// Performs the instruction at `code` on the layer array (indexed by layer
// operand bytes) and returns the first byte after it. The instruction must
// have been validated: complete, and every layer operand naming a layer.
const uint8_t* executeInstruction(const uint8_t* code, GenLayer* const* layers);
