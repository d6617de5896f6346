/*
 * Splits one source line into words, each a bare name or name=value, with the columns that
 * messages need. scanSourceLine walks the line with a single index and hands a quoted value to
 * scanString, which decodes escapes and moves that index past the closing quote. The first fault
 * ends the scan, leaving in the output only the words completed before it.
 */
#include "texgen/SourceLine.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Columns count bytes from 1, so a tab is one column.
int32_t columnOf(size_t index) { return static_cast<int32_t>(index) + 1; }

bool fail(SourceFault& fault, size_t index, std::string message) {
    fault.column = columnOf(index);
    fault.message = std::move(message);
    return false;
}

// Reads the string whose opening quote is at line[i]; leaves i after the closing quote.
bool scanString(std::string_view line, size_t& i, SourceWord& word, SourceFault& fault) {
    std::string& value = word.value;
    // Kept so that a missing closing quote is reported at the opening one, not at the line's end.
    const size_t open = i++;
    while (i < line.size() && line[i] != '"') {
        if (line[i] == '\0') return fail(fault, i, "a text cannot hold a zero byte");
        // One entry per decoded byte, keeping value and stringBytes in step: a\x41 gives two
        // entries, the second marked as an escape.
        word.stringBytes.push_back({columnOf(i), line[i] == '\\'});
        if (line[i] != '\\') {
            value += line[i++];
            continue;
        }
        const size_t escape = i;
        if (i + 1 >= line.size()) return fail(fault, open, "string has no closing quote");
        const char c = line[i + 1];
        if (c == '"' || c == '\\') {
            value += c;
            i += 2;
        } else if (c == 'n') {
            value += '\n';
            i += 2;
        } else if (c == 'x') {
            const int high = i + 2 < line.size() ? hexDigit(line[i + 2]) : -1;
            const int low = i + 3 < line.size() ? hexDigit(line[i + 3]) : -1;
            if (high < 0 || low < 0) return fail(fault, escape, "\\x needs two hex digits");
            if (high == 0 && low == 0) return fail(fault, escape, "a text cannot hold a zero byte (\\x00)");
            // For \x4a this is 4 * 16 + 10 = 74, the letter J.
            value += static_cast<char>(high * 16 + low);
            i += 4;
        } else {
            return fail(fault, escape, std::string("unknown escape \\") + c + " (use \\\", \\\\, \\n or \\xNN)");
        }
    }
    if (i >= line.size()) return fail(fault, open, "string has no closing quote");
    ++i;
    if (i < line.size() && !isBlank(line[i]) && line[i] != '#')
        return fail(fault, i, "expected a blank after the closing quote");
    return true;
}

}  // namespace

bool scanSourceLine(std::string_view line, SourceLine& out, SourceFault& fault) {
    out = SourceLine{};
    size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') return true;
        SourceWord word;
        word.column = columnOf(i);
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '#' && line[i] != '=' && line[i] != '"') ++i;
        word.name.assign(line.substr(start, i - start));
        if (i < line.size() && line[i] == '"')
            return fail(fault, i, "a string is written as an operand value: text=\"...\"");
        // Blanks around '=' are not skipped: "dst = 3" gives three words, namely dst, an empty
        // name with an empty value, and 3.
        if (i < line.size() && line[i] == '=') {
            word.hasValue = true;
            word.valueColumn = columnOf(++i);
            if (i < line.size() && line[i] == '"') {
                word.quoted = true;
                if (!scanString(line, i, word, fault)) return false;
            } else {
                // With valueStart exempt from the comment test, "c=#12#34" yields the value #12
                // and the rest is a comment.
                const size_t valueStart = i;
                // A value may start with '#' (a colour, #RRGGBB); anywhere
                // else '#' starts a comment.
                while (i < line.size() && !isBlank(line[i]) && (line[i] != '#' || i == valueStart)) {
                    if (line[i] == '"') return fail(fault, i, "a string must start right after '='");
                    ++i;
                }
                word.value.assign(line.substr(valueStart, i - valueStart));
            }
        }
        out.words.push_back(std::move(word));
        // Just past the last word, so trailing blanks and comments do not move it.
        out.endColumn = columnOf(i);
    }
}
