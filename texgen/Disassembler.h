#pragma once
// A program as texture-language text, from the opcode table; the assembler
// reads that text back into the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "texgen/TextureProgram.h"

// One instruction: its name and every operand as name=value, e.g.
// "Fill        layer=2 value=1" or "Text        layer=0 ... text=\"dont\"";
// a byte naming no operation is "Nop         opcode=16". Empty when the
// instruction does not fit in `available`.
std::string disassembleInstruction(const uint8_t* code, size_t available);

// One line per instruction of a validated program.
std::vector<std::string> disassemble(const TextureProgram& program);

// "program 256x256 layers 3 rgb 0 1 2" (rgba R G B A with an alpha layer).
std::string programHeaderLine(const TextureProgram& program);

// The whole text of a validated program: a comment line, the header, one
// line per instruction, then `data` lines with any bytes after the last
// instruction (never run, kept so that the text gives the same bytes back).
std::string disassembleProgram(const TextureProgram& program);
