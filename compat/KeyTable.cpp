// SDL scancodes to Windows virtual-key codes: a table indexed by scancode,
// read only after a bounds check.
#include <array>

#include "compat/Win32Private.h"

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    WPARAM key;
};

// Several scancodes may share one key, as both Shift keys do, so the table cannot be inverted to
// find the scancode.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_RETURN, VK_RETURN},  {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_SPACE, VK_SPACE},   {SDL_SCANCODE_TAB, VK_TAB},        {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_LEFT, VK_LEFT},     {SDL_SCANCODE_UP, VK_UP},          {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},     {SDL_SCANCODE_LSHIFT, VK_SHIFT},   {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL}, {SDL_SCANCODE_RCTRL, VK_CONTROL},  {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},     {SDL_SCANCODE_HOME, VK_HOME},      {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},   {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},      {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
};

std::array<WPARAM, SDL_NUM_SCANCODES> buildTable() {
    // Zero-filled, so a scancode that nothing below sets reads as 0, meaning no key.
    std::array<WPARAM, SDL_NUM_SCANCODES> table{};
    for (const KeyPair& pair : kKeys) table[pair.scancode] = pair.key;
    // Letters and digits are their ASCII capitals; F1-F12 are consecutive.
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = static_cast<WPARAM>('A' + i);
    // SDL numbers the digit row 1 to 9 and then 0, so 0 cannot join the loop that follows, whose
    // last step (i = 8) maps the 9 key to '9'.
    table[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = static_cast<WPARAM>('1' + i);
    for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = VK_F1 + static_cast<WPARAM>(i);
    return table;
}

// Filled once during static initialization and constant afterwards, so lookups need no lock.
const std::array<WPARAM, SDL_NUM_SCANCODES> kTable = buildTable();

}  // namespace

namespace compat {

WPARAM virtualKeyFromScancode(int scancode) {
    // The sign is checked before the cast to size_t, which would turn -1 into a huge index.
    // Callers get 0 for out-of-range and unmapped scancodes alike.
    if (scancode < 0 || scancode >= static_cast<int>(kTable.size())) return 0;
    return kTable[static_cast<size_t>(scancode)];
}

}  // namespace compat
