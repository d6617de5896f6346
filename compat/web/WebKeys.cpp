// DOM key codes (KeyboardEvent.code: the key's place, whatever the layout)
// to Windows virtual-key codes: one table, searched by name.
#include <cstring>

#include "compat/web/WebPrivate.h"

namespace {

struct KeyPair {
    const char* code;
    WPARAM key;
};

// Left and right modifiers share one code, as do both Enter keys, so callers cannot tell them
// apart by the result.
constexpr KeyPair kKeys[] = {
    {"Escape", VK_ESCAPE},       {"Enter", VK_RETURN},        {"NumpadEnter", VK_RETURN},
    {"Space", VK_SPACE},         {"Tab", VK_TAB},             {"Backspace", VK_BACK},
    {"ArrowLeft", VK_LEFT},      {"ArrowUp", VK_UP},          {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},      {"ShiftLeft", VK_SHIFT},     {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL}, {"ControlRight", VK_CONTROL}, {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},       {"Home", VK_HOME},           {"End", VK_END},
    {"BracketLeft", VK_OEM_4},   {"BracketRight", VK_OEM_6},  {"Comma", VK_OEM_COMMA},
    {"Period", VK_OEM_PERIOD},
};

}  // namespace

namespace compat {

// Tries the table first, then the patterns for letters, digits and function keys. Null and unknown
// names give 0, which callers must take as no key.
WPARAM virtualKeyFromCode(const char* code) {
    if (!code) return 0;
    for (const KeyPair& pair : kKeys)
        if (std::strcmp(pair.code, code) == 0) return pair.key;
    // Letters and digits are their ASCII capitals; F1-F12 are consecutive.
    const size_t length = std::strlen(code);
    // The exact length keeps longer names that start with "Key" out. "KeyA" gives 'A', which is
    // 65.
    if (length == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<WPARAM>(code[3]);
    if (length == 6 && std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9')
        return static_cast<WPARAM>(code[5]);
    // Reads the decimal number after the F: "F12" makes n 1, then 12, and gives VK_F1 + 11.
    // Out-of-range numbers such as "F13" fall through to 0.
    if ((length == 2 || length == 3) && code[0] == 'F') {
        int n = 0;
        for (size_t i = 1; i < length; ++i) {
            if (code[i] < '0' || code[i] > '9') return 0;
            n = n * 10 + (code[i] - '0');
        }
        if (n >= 1 && n <= 12) return VK_F1 + static_cast<WPARAM>(n - 1);
    }
    return 0;
}

}  // namespace compat
