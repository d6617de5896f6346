#pragma once
// A fixed table of 64 (message number, handler) entries that a window class
// consults for every message. An entry with a null handler is empty: lookups
// skip it and the next setHandler reuses it first.
#include <cstdint>

#include "compat/win32.h"

class Window;

// The message number is not passed: each handler serves one message.
using MessageHandler = LRESULT (*)(HWND window, Window* object, WPARAM wParam, LPARAM lParam);

class MessageTable {
public:
    static constexpr int32_t kCapacity = 64;

    struct Entry {
        uint32_t message = 0;
        MessageHandler handler = nullptr;
    };

    // Overwrites the first entry in use that has this message or a null
    // handler; else appends. False (nothing changed) when the table is full.
    bool setHandler(uint32_t message, MessageHandler handler);
    // The first entry in use with this message and a handler; `handler` is
    // left untouched when there is none.
    bool findHandler(uint32_t message, MessageHandler& handler) const;
    // Forgets every entry (the entries themselves are not wiped).
    void clear() { count = 0; }

    Entry entries[kCapacity];
    int32_t count = 0;
};
