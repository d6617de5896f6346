#pragma once
// The character set of a Text in the text faces: Windows-1252, one byte a
// character. The glyph rasterizer reads a byte as its character, the
// assembler writes a character of the source (UTF-8) as its byte.
#include <cstdint>

// The Unicode character a byte stands for. The five bytes Windows-1252
// leaves unassigned (0x81, 0x8d, 0x8f, 0x90, 0x9d) keep their value.
uint32_t windows1252Character(uint8_t byte);

// The byte standing for Unicode character `character`, or -1 when no byte
// does (U+03B1, and U+0080 whose byte stands for the euro sign).
int32_t windows1252Byte(uint32_t character);
