#pragma once
// Human-readable listing of an instruction stream, from the opcode table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "texgen/TextureProgram.h"

// "<offset> <name> <operand>=<decoded value> ...", e.g.
// "    0  Fill        layer=2 value=1 (255)"; a byte naming no operation is
// listed as "(none)" with its value. The instruction must fit in `available`.
std::string disassembleInstruction(const uint8_t* code, size_t available, size_t offset);

// One line per instruction of a validated program.
std::vector<std::string> disassemble(const TextureProgram& program);
