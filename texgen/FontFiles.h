#pragma once
// The font behind each font number: one named file (two with a bold one) of
// a Debian package that velta depends on, the same on every machine. Nothing
// is looked up elsewhere: a missing file draws nothing (as a face without
// the glyph does), it is never replaced by whatever the machine has.
#include <cstdint>

enum class CharacterCodes {
    Windows1252,  // a text face: the byte is a Windows-1252 character, found by its Unicode value
    SymbolArea,   // a symbol face with a Windows symbol table: the byte is the code 0xF000 + byte
    FontBytes,    // a symbol face whose table maps the bytes 0x20..0xff to its symbols as they are
};

struct FontFace {
    const char* name;     // the name the programs use (the font table's face names)
    const char* package;  // the Debian package holding the files
    const char* regular;  // the file's path
    const char* bold;     // the bold file's path (weight 600 and over), or null: one weight only
    const char* family;   // the family the files hold, checked when one is opened
    CharacterCodes codes;
};

// Font numbers 0 .. fontTableSize - 1 have faces of their own; every other
// number draws with the default face, the sans-serif one (font 0's).
constexpr int32_t fontTableSize = 7;
const FontFace& fontFaceOf(int32_t fontIndex);
const FontFace& defaultFontFace();

// The face with this name (ignoring case and blanks); the default face for
// null or a name that is not in the table.
const FontFace& fontFaceNamed(const char* faceName);

// The file drawn for a weight: the bold one from weight 600 where there is one.
const char* fontFilePath(const FontFace& face, int32_t weight);
bool isBoldWeight(int32_t weight);
