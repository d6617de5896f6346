/*
 * Builds the language's reference card as one string: the fixed introduction, the value forms,
 * then the operations. The value forms and operations come from the operand kind and opcode
 * tables, and the font list from the font table, so a new row there appears here without a change.
 * The small helpers pad text into columns, and the widths they use must agree with the indents of
 * the lines below them.
 */
#include "texgen/OpcodeListing.h"

#include <cstdio>

#include "texgen/FontFiles.h"
#include "texgen/OpcodeTable.h"
#include "texgen/OperandText.h"

namespace {

const char* const introduction =
    "velta texture language: velta-texgen PROGRAM.vtx -o PICTURE.png runs a program written in it.\n"
    "\n"
    "A program is a header line, then one instruction a line; '#' starts a comment.\n"
    "  program WIDTHxHEIGHT layers COUNT rgb RED GREEN BLUE\n"
    "  program WIDTHxHEIGHT layers COUNT rgba RED GREEN BLUE ALPHA\n"
    "WIDTH and HEIGHT are powers of two from 1 to 4096, COUNT is 1 to 256. Every layer holds one\n"
    "value per pixel, 0 to begin with; RED, GREEN, BLUE (and ALPHA) name the layers that become\n"
    "the picture's channels, a value of 0..1 giving 0..255 (clamped).\n"
    "An instruction is an operation's name and all of its operands as name=value, in any order:\n"
    "  Plasma layer=0 seed=7 smoothness=0.5\n"
    "A text is quoted, with the escapes \\\" \\\\ and \\xNN: text=\"say \\\"hi\\\"\".\n"
    "Bytes after the last instruction, never run, are written: data 0x01 0x02 ...\n"
    "Instructions run in order; w and h below are the width and height. \"dst not src\": the\n"
    "operation reads src around each value it writes, so dst must be another layer.\n";

// Text already at the width or beyond is returned whole, never cut, so an overlong name pushes the
// rest of its line to the right.
std::string paddedTo(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string operationLine(const char* number, const char* name, const std::string& operands) {
    return paddedTo(std::string("  ") + number, 6) + paddedTo(name, 12) + operands + "\n";
}

// Each font number with the file it draws from, the same on every machine.
std::string fontListing(const std::string& indent) {
    std::string text;
    // The 21 blanks match two spaces plus the 19-wide number and name, so the line for a bold file
    // starts under the regular path.
    const std::string fileIndent = indent + std::string(21, ' ');
    for (int32_t font = 0; font < fontTableSize; ++font) {
        const FontFace& face = fontFaceOf(font);
        // A face without a bold file closes its line with "every weight"; the null has to be
        // tested, as it cannot be appended.
        text += indent + "  " + paddedTo(std::to_string(font) + " " + face.name, 19) + face.regular + " (" +
                face.package + (face.bold ? ")\n" + fileIndent + "weight 600 and over: " + face.bold : "), every weight") +
                "\n";
    }
    // With 7 table entries this reads 7..255.
    text += indent + "  " + paddedTo(std::to_string(fontTableSize) + "..255", 19) + "as 0, the sans-serif face\n";
    return text;
}

}  // namespace

std::string opcodeListing() {
    std::string text = introduction;
    text += "\nOperand values:\n";
    for (int32_t i = 0; i < operandKindRowCount(); ++i) {
        const OperandKindInfo& kind = operandKindRows()[i];
        text += "  " + paddedTo(kind.shown, 11) + kind.meaning + "\n";
    }
    // Text is no operand kind but a flag on the row, so its line is written here by hand.
    text += "  " + paddedTo("\"TEXT\"", 11) + "characters in UTF-8, each stored as its Windows-1252 byte; \\xNN any byte\n";

    text += "\nOperations (opcode, name, operands):\n";
    // 18 is the sum of operationLine's 6 and 12 wide columns, which puts the summary under the
    // operands.
    const std::string indent(18, ' ');
    for (int32_t r = 0; r < opcodeRowCount(); ++r) {
        const OpcodeInfo& row = opcodeRows()[r];
        std::string operands;
        for (int32_t i = 0; i < row.operandCount; ++i)
            operands += std::string(i ? " " : "") + row.operands[i].name + "=" +
                        operandKindInfo(row.operands[i].kind).shown;
        if (row.hasText) operands += " text=\"TEXT\"";
        text += operationLine(std::to_string(row.number).c_str(), row.name, operands);
        text += indent + row.summary + (row.readsAround ? "; dst not src" : "") + "\n";
        if (row.hasText)
            text += indent + "x and y are 0..255, so a text starts in the top-left 256 x 256 of a larger layer;\n" +
                    indent + "what runs past the right edge wraps to the left, past the bottom to the top\n" + indent +
                    "size is the character height in pixels; font:\n" + fontListing(indent);
    }
    // Nop has no table row and no single opcode, hence the dash.
    text += operationLine("-", noOperationName, std::string(noOperationOperand) + "=0..255");
    text += indent + "does nothing: a byte that names none of the operations above, taking one byte\n";
    return text;
}
