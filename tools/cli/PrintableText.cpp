/*
 * Walks a text byte by byte and copies plain ASCII straight through. A byte of 0x80 or above is
 * handed to a UTF-8 check, which returns the sequence's length, or 0 to have that one byte
 * escaped.
 */
#include "tools/cli/PrintableText.h"

#include <cstdint>

namespace {

void appendEscaped(std::string& out, uint8_t byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

// The length of the valid UTF-8 sequence at text[i] that is not a control
// character; 0 when there is none.
size_t printableSequence(std::string_view text, size_t i) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    // Leads 0xc0, 0xc1 and those above 0xf4 are left out: they could only start overlong forms or
    // codes past 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const uint8_t next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xc0) != 0x80) return 0;
        code = code << 6 | (next & 0x3f);
    }
    // Smallest code that needs each length, indexed by length: e0 80 80 decodes to 0, below 0x800,
    // so it is refused.
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    if (code <= 0x9f) return 0;  // C1 controls
    return length;
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += text[i++];
            continue;
        }
        const size_t length = byte >= 0x80 ? printableSequence(text, i) : 0;
        if (length == 0) {
            appendEscaped(out, byte);
            // Only one byte is skipped, so the bytes after a broken lead are judged afresh: e2 41
            // becomes \xe2 followed by A.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}
