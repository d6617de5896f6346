#pragma once
// The texture language's assembler: program text to a program, the inverse
// of disassembleProgram (assembling a listing gives the same bytes back).
//
//   # a comment
//   program 256x256 layers 3 rgb 0 1 2       (rgba 0 1 2 3 with an alpha layer)
//   Plasma      layer=0 seed=12 smoothness=0.5
//   Text        layer=1 x=10 y=40 size=24 weight=800 font=0 text="hello"
//   data 0x01 0x02                            (bytes after the last instruction)
//
// Every operand is written name=value, in any order, each exactly once; how
// a value is written depends on its kind (OperandText.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "texgen/ProgramFile.h"

struct AssemblyError {
    int32_t line = 0;    // 1-based
    int32_t column = 0;  // 1-based, counted in bytes
    std::string message;
};

// Assembles `source` into `program` (opCount is the number of instructions).
// False with the first error; `program` is then unspecified. A program that
// assembles passes validateProgram.
bool assembleProgram(std::string_view source, ProgramFile& program, AssemblyError* error);

// "NAME:LINE:COLUMN: message"
std::string formatAssemblyError(const std::string& name, const AssemblyError& error);
