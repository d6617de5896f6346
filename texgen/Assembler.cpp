/*
 * Turns program text into bytecode one line at a time. assembleProgram cuts the source at line
 * ends and hands each piece to one Assembly object, which splits it into words and treats it as
 * the header, an instruction or data bytes. That order is enforced by two flags: nothing but
 * wordless lines may come before the header, and no instruction may follow data. Bytes are
 * appended to the ProgramFile as lines succeed, so a failure leaves it partly filled. The first
 * failure fills the caller's error and its false travels straight back up, ending the run. finish
 * must come last, because it stores the instruction count in the header.
 */
#include "texgen/Assembler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "texgen/OpcodeTable.h"
#include "texgen/OperandText.h"
#include "texgen/ProgramValidator.h"
#include "texgen/SourceLine.h"
#include "texgen/TextBytes.h"

namespace {

constexpr const char* headerForm =
    "program WIDTHxHEIGHT layers COUNT rgb RED GREEN BLUE (or rgba RED GREEN BLUE ALPHA)";

// Holds the state of one assembly run. The flags and the count are never reset, so each source
// needs a new object, and the output and error passed in must outlive it.
class Assembly {
public:
    Assembly(ProgramFile& out, AssemblyError* error) : out_(out), error_(error) {}

    // Keeps the number in line_ first, so that the checks below need to pass only a column to
    // fail.
    bool line(int32_t number, std::string_view text) {
        line_ = number;
        SourceLine words;
        SourceFault fault;
        if (!scanSourceLine(text, words, fault)) return fail(fault.column, fault.message);
        // A line without words is accepted anywhere, even before the header.
        if (words.words.empty()) return true;
        const SourceWord& first = words.words[0];
        // Without the hasValue test, "program=..." would count as a header.
        if (first.name == "program" && !first.hasValue) {
            if (haveHeader_) return fail(first.column, "a second header; a program has one");
            return header(words);
        }
        // Instructions compare their layers with the header's layer count, so the header has to be
        // known before any of them is read.
        if (!haveHeader_) return fail(first.column, std::string("expected the header first: ") + headerForm);
        // Tested before inData_, so that several data lines can follow one another.
        if (first.name == "data" && !first.hasValue) return data(words);
        if (inData_) return fail(first.column, "no instruction can follow data (data bytes are never run)");
        return instruction(words);
    }

    // Reached only when no line failed. The missing header is therefore the one error left to
    // report: the source was empty or had only wordless lines.
    bool finish(int32_t reportLine) {
        line_ = reportLine;
        if (!haveHeader_) return fail(1, std::string("no header: a program starts with ") + headerForm);
        out_.header.opCount = ops_;
        out_.header.code = nullptr;
        out_.header.codeSize = 0;
        return true;
    }

private:
    // Returns false in every case so that callers can write "return fail(...)". The caller may
    // pass a null error, and then the message is dropped.
    bool fail(int32_t column, std::string message) {
        if (error_) {
            error_->line = line_;
            error_->column = column;
            error_->message = std::move(message);
        }
        return false;
    }

    // Accepts text only if the number uses all of it: "12a" stops at the "a" and fails, as do an
    // empty string and a value too large for int32_t. A minus sign is accepted, so a negative
    // number gets as far as validateProgram.
    static bool headerNumber(const std::string& text, int32_t& value) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
    }

    // Header words are known by position: 0 is "program", 1 the size, 2 "layers", 3 the count, 4
    // the colour form, and the layer numbers start at 5. Values go straight into the output header
    // as they are read.
    bool header(const SourceLine& line) {
        const std::vector<SourceWord>& w = line.words;
        for (const SourceWord& word : w)
            if (word.hasValue)
                return fail(word.column, std::string("the header has no name=value words: ") + headerForm);
        // Points at the wrong word if there is one at that position, or at the end of the line if
        // the header stops short.
        const auto expectWord = [&](size_t i, const char* what) {
            if (i < w.size()) return fail(w[i].column, std::string("expected ") + what + " (" + headerForm + ")");
            return fail(line.endColumn, std::string("header ends early: expected ") + what + " (" + headerForm + ")");
        };
        TextureProgram& h = out_.header;
        // The rgb form never writes alphaLayer, so validateProgram sees the value set here.
        h = TextureProgram{0, 0, 0, 0, 0, 0, -1, 0, nullptr, 0};
        // With no size word x is npos, and the next test stops before it touches w[1]. For
        // "256x128" x is 3, giving "256" and "128"; "256x128x2" fails because its second half is
        // "128x2".
        const size_t x = w.size() > 1 ? w[1].name.find('x') : std::string::npos;
        if (x == std::string::npos || !headerNumber(w[1].name.substr(0, x), h.width) ||
            !headerNumber(w[1].name.substr(x + 1), h.height))
            return expectWord(1, "the size WIDTHxHEIGHT, e.g. 256x256");
        if (w.size() < 3 || w[2].name != "layers") return expectWord(2, "'layers'");
        if (w.size() < 4 || !headerNumber(w[3].name, h.layerCount)) return expectWord(3, "the layer count");
        if (w.size() < 5 || (w[4].name != "rgb" && w[4].name != "rgba")) return expectWord(4, "'rgb' or 'rgba'");
        const bool alpha = w[4].name == "rgba";
        int32_t* channels[] = {&h.redLayer, &h.greenLayer, &h.blueLayer, &h.alphaLayer};
        const char* names[] = {"the red layer", "the green layer", "the blue layer", "the alpha layer"};
        // Channel c is word 5 + c, so the line needs at least 6 + c words before it can be read.
        for (size_t c = 0; c < (alpha ? 4u : 3u); ++c)
            if (w.size() < 6 + c || !headerNumber(w[5 + c].name, *channels[c])) return expectWord(5 + c, names[c]);
        // Counts the words of a full header, "program" included, which makes w[used] the first one
        // too many.
        const size_t used = alpha ? 9 : 8;
        if (w.size() > used) return fail(w[used].column, "unexpected '" + w[used].name + "' after the header");

        const ProgramCheck check = validateProgram(h);
        if (!check.ok()) {
            // Turns the field named by the check into the column of the word that set it. A field
            // not listed here is reported at "program".
            const std::string field = check.field ? check.field : "";
            int32_t column = w[0].column;
            if (field == "width") column = w[1].column;
            // The height starts just after the "x". In "program 256x0" the size word is at column
            // 9 and x is 3, so the height is at 9 + 3 + 1 = 13.
            if (field == "height") column = w[1].column + static_cast<int32_t>(x) + 1;
            if (field == "layerCount") column = w[3].column;
            if (field == "redLayer") column = w[5].column;
            if (field == "greenLayer") column = w[6].column;
            if (field == "blueLayer") column = w[7].column;
            // Word 8 exists only in the rgba form, hence the test of alpha before indexing.
            if (field == "alphaLayer" && alpha) column = w[8].column;
            return fail(column, describeFault(check, h));
        }
        haveHeader_ = true;
        return true;
    }

    // Even a data line without bytes closes the instruction part. These bytes join the code but
    // are not counted in ops_.
    bool data(const SourceLine& line) {
        inData_ = true;
        for (size_t i = 1; i < line.words.size(); ++i) {
            const SourceWord& word = line.words[i];
            uint8_t byte = 0;
            std::string why;
            if (word.hasValue || !parseOperand(OperandKind::Integer, word.name, byte, why))
                return fail(word.column, "data: " + (word.hasValue ? "expected a byte, not " + word.name + "=" : why));
            out_.code.push_back(byte);
        }
        return true;
    }

    // Writes a single byte that is no operation's opcode, and counts it as an instruction.
    bool noOperation(const SourceLine& line) {
        const std::vector<SourceWord>& w = line.words;
        const std::string operand = noOperationOperand;
        if (w.size() < 2) return fail(line.endColumn, std::string("missing operand ") + noOperationOperand + "=0..255");
        if (w[1].name != operand || !w[1].hasValue || w[1].quoted)
            return fail(w[1].column,
                        std::string(noOperationName) + " has one operand, " + noOperationOperand + "=0..255");
        if (w.size() > 2) return fail(w[2].column, "operand given twice or unknown: '" + w[2].name + "'");
        uint8_t byte = 0;
        std::string why;
        if (!parseOperand(OperandKind::Integer, w[1].value, byte, why))
            return fail(w[1].valueColumn, operand + ": " + why);
        // A byte that is an opcode would be read back as that operation, with the bytes after it
        // taken as its operands.
        if (const OpcodeInfo* info = findOpcode(byte))
            return fail(w[1].valueColumn, operand + ": " + std::to_string(byte) + " is the opcode of " + info->name +
                                              "; write " + info->name + " with its operands");
        out_.code.push_back(byte);
        ++ops_;
        return true;
    }

    static std::string operandList(const OpcodeInfo& info) {
        std::string list;
        for (int32_t i = 0; i < info.operandCount; ++i) list += std::string(i ? ", " : "") + info.operands[i].name;
        return list + (info.hasText ? ", text" : "");
    }

    // Edits (insert, delete, replace a letter, case ignored) that turn `a` into `b`.
    static size_t editDistance(const std::string& a, const char* b) {
        const size_t m = std::strlen(b);
        // One row of the distance table is enough: before pass i, row[j] is the distance from the
        // first i - 1 letters of a to the first j letters of b.
        std::vector<size_t> row(m + 1);
        for (size_t j = 0; j <= m; ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= m; ++j) {
                // Saved before it is overwritten, since the next column needs it as its diagonal.
                const size_t above = row[j];
                const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                  std::tolower(static_cast<unsigned char>(b[j - 1]));
                // The three choices are dropping a letter of a, inserting one of b, and replacing
                // or matching. "Fil" against "Fill" ends at 1, for the one inserted letter.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
                diagonal = above;
            }
        }
        return row[m];
    }

    // Suggests the operation nearest to the name written (the first in the
    // table among equals) when it is a slip of a letter or two, not a guess.
    bool unknownOperation(const SourceWord& word) {
        std::string message = "unknown operation '" + word.name + "'";
        const char* nearest = nullptr;
        // The comparison below is strict, so a name may differ by at most a third of its length: 2
        // edits for six letters, 1 for "Plsma", and none but letter case for a two-letter name.
        size_t best = word.name.size() / 3 + 1;
        for (int32_t i = 0; i < opcodeRowCount(); ++i) {
            const size_t distance = editDistance(word.name, opcodeRows()[i].name);
            if (distance < best) {
                best = distance;
                nearest = opcodeRows()[i].name;
            }
        }
        if (nearest) message += std::string(" (did you mean ") + nearest + "?)";
        return fail(word.column, message + "; velta-texgen --ops lists the operations");
    }

    // A text's characters, written in UTF-8, as the bytes the program
    // stores (TextBytes.h).
    bool textBytes(const SourceWord& word, std::string& bytes) {
        int32_t column = 0;
        std::string why;
        return textBytesOf(word, bytes, column, why) || fail(column, why);
    }

    // Operands are gathered by their slot in the opcode table and written only after all checks
    // pass. This lets the source give them in any order while the bytes keep the table's order.
    bool instruction(const SourceLine& line) {
        const SourceWord& first = line.words[0];
        if (first.hasValue) return fail(first.column, "expected an operation name before '" + first.name + "='");
        if (first.name == noOperationName) return noOperation(line);
        const OpcodeInfo* info = findOpcodeByName(first.name.data(), first.name.size());
        if (!info) return unknownOperation(first);

        uint8_t bytes[maxOperands] = {};
        int32_t columns[maxOperands] = {};
        // The extra last element is for the text, which has no byte slot of its own but shares the
        // checks for repeated and missing operands.
        bool given[maxOperands + 1] = {};
        const int32_t textSlot = maxOperands;
        std::string text;
        for (size_t n = 1; n < line.words.size(); ++n) {
            const SourceWord& word = line.words[n];
            if (!word.hasValue) {
                // A next word with an empty name is taken as a sign that "=" was split from its
                // name, as in "layer =0", and the message then gives that hint.
                const bool spaced = n + 1 < line.words.size() && line.words[n + 1].name.empty();
                return fail(word.column, "expected name=value, not '" + word.name + "'" +
                                             (spaced ? " (no blanks around '=')" : ""));
            }
            int32_t slot = -1;
            for (int32_t i = 0; i < info->operandCount; ++i)
                if (word.name == info->operands[i].name) slot = i;
            if (info->hasText && word.name == "text") slot = textSlot;
            if (slot < 0)
                return fail(word.column, std::string(info->name) + " has no operand '" + word.name + "' (it has " +
                                             operandList(*info) + ")");
            if (given[slot]) return fail(word.column, "operand " + word.name + " given twice");
            given[slot] = true;
            if (slot == textSlot) {
                if (!word.quoted) return fail(word.valueColumn, "text is a quoted string: text=\"...\"");
                // textBytes has already reported the error, so only false is passed on.
                if (!textBytes(word, text)) return false;
                continue;
            }
            if (word.quoted) return fail(word.valueColumn, word.name + " is a number, not a string");
            const OperandKind kind = info->operands[slot].kind;
            columns[slot] = word.valueColumn;
            std::string why;
            if (!parseOperand(kind, word.value, bytes[slot], why))
                return fail(word.valueColumn, word.name + ": " + why);
            // With 3 layers, 0 to 2 are accepted.
            if (kind == OperandKind::Layer && bytes[slot] >= out_.header.layerCount)
                return fail(word.valueColumn, word.name + ": layer " + std::to_string(bytes[slot]) +
                                                  " is not below the layer count " +
                                                  std::to_string(out_.header.layerCount));
        }
        for (int32_t i = 0; i < info->operandCount; ++i)
            if (!given[i])
                return fail(line.endColumn, std::string(info->name) + " is missing operand " + info->operands[i].name +
                                                "=" + operandKindInfo(info->operands[i].kind).shown);
        if (info->hasText && !given[textSlot])
            return fail(line.endColumn, std::string(info->name) + " is missing operand text=\"...\"");
        // The first two operands are compared as layers, so a table row with readsAround set must
        // list its two layers first. The error goes to whichever of them stands later on the line.
        if (info->readsAround && bytes[0] == bytes[1])
            return fail(std::max(columns[0], columns[1]), std::string(info->operands[0].name) + " and " +
                                                              info->operands[1].name + " are both layer " +
                                                              std::to_string(bytes[0]) + ": " +
                                                              sourceIsDestinationReason(*info));

        // The layout is the opcode, one byte per operand in table order, then the text if there is
        // one, ended by a zero byte. "Fill layer=2 value=1" gives Fill's number, 2, and the byte
        // for value.
        out_.code.push_back(info->number);
        out_.code.insert(out_.code.end(), bytes, bytes + info->operandCount);
        if (info->hasText) {
            out_.code.insert(out_.code.end(), text.begin(), text.end());
            out_.code.push_back(0);
        }
        ++ops_;
        return true;
    }

    ProgramFile& out_;
    AssemblyError* error_;
    int32_t line_ = 0;
    int32_t ops_ = 0;
    bool haveHeader_ = false;
    // Once set it stays set, so instructions cannot resume after data.
    bool inData_ = false;
};

}  // namespace

bool assembleProgram(std::string_view source, ProgramFile& program, AssemblyError* error) {
    program = ProgramFile{};
    Assembly assembly(program, error);
    int32_t number = 0;
    // A byte order mark, as some editors write, is no part of the text.
    size_t start = source.substr(0, 3) == "\xef\xbb\xbf" ? 3 : 0;
    // Lines end in "\n", "\r\n" or a lone "\r" (old Mac editors).
    while (start < source.size()) {
        size_t end = source.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = source.size();
        if (!assembly.line(++number, source.substr(start, end - start))) return false;
        // Steps over "\r\n" as one line end, so that it does not add a blank line and shift the
        // line numbers. On a last line without a line end, end equals the source size: substr
        // gives an empty view there, and start moves past the end and stops the loop.
        start = end + (source.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return assembly.finish(1);
}

std::string formatAssemblyError(const std::string& name, const AssemblyError& error) {
    return name + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " + error.message;
}
