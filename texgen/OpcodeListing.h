#pragma once
// The texture language's reference card, generated from the opcode table and
// the operand kinds: header form, value forms, and every operation with its
// opcode, operands and their ranges (velta-texgen --ops prints it).
#include <string>

std::string opcodeListing();
