#pragma once
// A text as a program or a show writes it (a quoted string of UTF-8) as the
// bytes the text faces draw: each character its Windows-1252 byte, an escape
// the byte it names whatever it is.
#include <cstdint>
#include <string>

#include "texgen/SourceLine.h"

// False with the column of the first character that has no byte (or of a
// byte that is not UTF-8) and the reason, prefixed "text: ".
bool textBytesOf(const SourceWord& word, std::string& bytes, int32_t& column, std::string& error);
