#pragma once
// Text from files and command lines made safe to show on a terminal: a
// message that quotes a file's bytes must not set the terminal's title or
// clear its screen, nor stop at a zero byte before its reason.
#include <string>
#include <string_view>

// `text` with every byte below 0x20, 0x7f, every C1 control (U+0080 to
// U+009F) and every byte that is not part of valid UTF-8 written as \xNN;
// valid UTF-8 otherwise stays as it is.
std::string printableText(std::string_view text);
