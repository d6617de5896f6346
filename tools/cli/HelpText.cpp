/*
 * Builds the help, usage and version texts as strings and leaves printing to the caller.
 * helpText() turns options and exit codes alike into rows of label and text, which appendTable()
 * aligns and wraps through wrap(). Synopsis and help texts are split at '\n' by lines().
 */
#include "tools/cli/HelpText.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "tools/cli/ExitCode.h"

namespace {

// "-o, --output FILE" or "    --layers FILE": long names line up.
std::string label(const Option& option) {
    // Four spaces stand in for "-o, ", which is as wide.
    std::string text = option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
    text += std::string("--") + option.name;
    if (option.valueName) text += std::string(" ") + option.valueName;
    return text;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (true) {
        // Without a further '\n', end is npos and substr takes all that is left. Even an empty
        // text yields one line, so usageLine() may call front() on the result.
        const size_t end = text.find('\n');
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

constexpr size_t kLineWidth = 79;

// The text broken at spaces into lines of at most `width` characters (a
// longer word stays whole), and at every '\n'.
std::vector<std::string> wrap(std::string_view text, size_t width) {
    std::vector<std::string> result;
    for (std::string_view paragraph : lines(text)) {
        std::string line;
        size_t start = 0;
        // The <= lets an empty paragraph through once, so it still yields an empty line. After the
        // last word start is size + 1, which ends the loop.
        while (start <= paragraph.size()) {
            size_t end = paragraph.find(' ', start);
            if (end == std::string_view::npos) end = paragraph.size();
            const std::string_view word = paragraph.substr(start, end - start);
            // The 1 is the space that would join the word to the line. An empty line takes any
            // word, so an overlong one cannot loop or leave a blank line before it.
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                result.push_back(line);
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
            start = end + 1;
        }
        result.push_back(line);
    }
    return result;
}

// Rows of "  LABEL  text", the text of every row starting in one column and
// wrapped to the line width.
// A blank line, the text, and its line's end.
void appendParagraph(std::string& out, const char* text) {
    out += '\n';
    out += text;
    out += '\n';
}

void appendTable(std::string& out, const std::vector<std::pair<std::string, std::string_view>>& rows) {
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    // Two spaces before the label and two after the longest one. With "-o, --output FILE" as the
    // longest, width is 17, the column 21 and the text gets 79 - 21 = 58 characters.
    const size_t column = width + 4;
    for (const auto& row : rows) {
        bool first = true;
        // Very long labels leave the text 20 characters, past the line width if need be; the
        // comparison also keeps the unsigned subtraction from wrapping round.
        for (const std::string& line : wrap(row.second, column < kLineWidth - 20 ? kLineWidth - column : 20)) {
            const std::string left = first ? row.first : std::string();
            // Continuation lines have an empty label and are padded by the full width + 2.
            out += "  " + left + std::string(width - left.size() + 2, ' ');
            out += line;
            out += '\n';
            first = false;
        }
    }
}

}  // namespace

std::string usageLine(const ProgramInfo& program) {
    return "Usage: " + std::string(program.name) + " " + std::string(lines(program.synopsis).front());
}

std::string helpText(const ProgramInfo& program) {
    std::string out;
    bool first = true;
    // Both prefixes are seven characters, so the program names line up.
    for (std::string_view form : lines(program.synopsis)) {
        // GNU's layout, which help2man reads into a manual page's synopsis.
        out += first ? "Usage: " : "  or:  ";
        out += std::string(program.name) + " " + std::string(form) + "\n";
        first = false;
    }
    if (program.description && *program.description) appendParagraph(out, program.description);

    // The labels are owned here, but the texts are views into the option tables, which must stay
    // alive until appendTable() returns.
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const Option& option : program.options) rows.emplace_back(label(option), option.help);
    for (const Option& option : standardOptions()) rows.emplace_back(label(option), option.help);
    out += "\nOptions:\n";
    appendTable(out, rows);

    if (program.notes && *program.notes) appendParagraph(out, program.notes);

    rows.clear();
    for (const ExitCodeRow& row : exitCodeTable()) rows.emplace_back(row.code, row.meaning);
    out += "\nExit codes:\n";
    appendTable(out, rows);
    return out;
}

std::string versionText(const ProgramInfo& program) {
    return std::string(program.name) + " " + veltaVersion() + "\n";
}
