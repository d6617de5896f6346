#pragma once
// One line of texture-language text split into words: runs of characters
// between blanks, up to a '#' comment. A word "name=value" is split at its
// first '='; a value that starts with '"' is a quoted string, which may hold
// blanks and '#' and understands the escapes \" \\, \n (a new line) and \xNN; an unquoted value may
// start with '#' (a colour).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SourceWord {
    std::string name;         // the word, or its part before '='
    std::string value;        // its part after '=' (a string unescaped)
    int32_t column = 0;       // 1-based byte column of the word
    int32_t valueColumn = 0;  // of the value (of a string's opening quote)
    bool hasValue = false;
    bool quoted = false;
    // A quoted value's bytes as written, one entry a byte of `value`.
    struct StringByte {
        int32_t column;  // where it was written (an escape's backslash)
        bool escaped;    // written as \xNN, \" or \\ rather than as itself
    };
    std::vector<StringByte> stringBytes;
};

struct SourceLine {
    std::vector<SourceWord> words;
    int32_t endColumn = 1;  // the column just after the last word
};

struct SourceFault {
    int32_t column = 0;
    std::string message;
};

// False with the column and reason of the first fault (an unterminated
// string, an unknown escape, a zero byte in a string, a stray quote).
bool scanSourceLine(std::string_view line, SourceLine& out, SourceFault& fault);
