/*
 * Searches linearly through the first count entries, the only live ones, so clear needs to reset
 * nothing else.
 */
#include "platform/MessageTable.h"

bool MessageTable::setHandler(uint32_t message, MessageHandler handler) {
    for (int32_t i = 0; i < count; ++i) {
        // One pass: an empty entry before the same message is taken first.
        if (entries[i].message == message || entries[i].handler == nullptr) {
            entries[i] = Entry{message, handler};
            return true;
        }
    }
    // Reached only when no entry could be reused: a full table still accepts a new handler for a
    // message it holds.
    if (count >= kCapacity) return false;
    entries[count] = Entry{message, handler};
    ++count;
    return true;
}

bool MessageTable::findHandler(uint32_t message, MessageHandler& handler) const {
    for (int32_t i = 0; i < count; ++i) {
        if (entries[i].message == message && entries[i].handler != nullptr) {
            handler = entries[i].handler;
            return true;
        }
    }
    return false;
}
