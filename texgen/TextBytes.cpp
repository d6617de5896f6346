/*
 * Turns a quoted word into the one-byte characters a text is drawn with, walking its value once
 * from left to right. Escaped bytes and ASCII are copied as they stand; anything else has to be a
 * whole UTF-8 sequence, which decodeUtf8 turns into a character and windows1252Byte into a byte.
 * The first character that fails either step ends the walk with its column and the reason.
 */
#include "texgen/TextBytes.h"

#include <cstdio>

#include "texgen/Windows1252.h"

namespace {

// The character of the UTF-8 sequence at value[i]: false when its bytes
// are not one (a stray or missing continuation byte, an escape among
// them, an overlong form, a surrogate, past U+10FFFF).
bool decodeUtf8(const SourceWord& word, size_t i, size_t& length, uint32_t& character) {
    const auto lead = static_cast<unsigned char>(word.value[i]);
    // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 only characters past
    // U+10FFFF, so none of them is taken as a lead byte.
    if (lead >= 0xc2 && lead <= 0xdf) length = 2, character = lead & 0x1fu;
    else if (lead >= 0xe0 && lead <= 0xef) length = 3, character = lead & 0x0fu;
    else if (lead >= 0xf0 && lead <= 0xf4) length = 4, character = lead & 0x07u;
    else return false;
    if (i + length > word.value.size()) return false;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(word.value[i + k]);
        if (word.stringBytes[i + k].escaped || (next & 0xc0u) != 0x80u) return false;
        character = (character << 6) | (next & 0x3fu);
    }
    // Indexed by length: a three-byte sequence must give at least 0x800. The euro sign, e2 82 ac,
    // gives 2, then 0x82, then 0x20ac, and passes.
    const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    return character >= lowest[length] && character <= 0x10ffff && !(character >= 0xd800 && character <= 0xdfff);
}

}  // namespace

// Appends to `bytes` without clearing it; after a failure it still holds the characters converted
// before the fault.
bool textBytesOf(const SourceWord& word, std::string& bytes, int32_t& column, std::string& error) {
    const std::string& value = word.value;
    for (size_t i = 0; i < value.size();) {
        const auto lead = static_cast<unsigned char>(value[i]);
        column = i < word.stringBytes.size() ? word.stringBytes[i].column : word.valueColumn;
        const bool escaped = i < word.stringBytes.size() && word.stringBytes[i].escaped;
        if (escaped || lead < 0x80) {
            bytes += value[i++];
            continue;
        }
        size_t length = 0;
        uint32_t character = 0;
        if (!decodeUtf8(word, i, length, character)) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "%02x", lead);
            error = std::string("text: byte 0x") + byte +
                    " is not UTF-8; save the text as UTF-8, or write the byte as \\x" + byte;
            return false;
        }
        const int32_t stored = windows1252Byte(character);
        if (stored < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
            error = "text: '" + value.substr(i, length) + "' (" + code +
                    ") is not a Windows-1252 character, which is what a Text holds; a symbol "
                    "face's symbol is written as the byte that picks it (\\xNN)";
            return false;
        }
        bytes += static_cast<char>(stored);
        i += length;
    }
    return true;
}
