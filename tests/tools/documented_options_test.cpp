// The documents and the programs agree on the options: every option a
// program's --help lists is named for that program in README.md or docs/,
// and every --option the documents name for a program is in its --help.
//
// Which program a mention belongs to: the command that starts its code span
// or code line (`velta-texgen --asm x.vtx`; another command such as cmake
// claims its own options), else the program the nearest heading names
// ("## velta-vqpack"), else the program the whole document is about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace {

const std::vector<std::string> kPrograms = {"velta", "velta-texgen", "velta-vqpack", "velta-picgen"};

// What each document is about where its headings and code say nothing else.
// A new document gets its row here.
const std::map<std::string, std::set<std::string>> kDocumentPrograms = {
    {"README.md", {"velta"}},
    {"docs/architecture.md", {"velta"}},
    {"docs/capture.md", {"velta"}},
    {"docs/command-line.md", {"velta", "velta-texgen", "velta-vqpack", "velta-picgen"}},
    {"docs/installing.md", {"velta"}},
    {"docs/playing.md", {"velta"}},
    {"docs/show-language.md", {"velta"}},
    {"docs/texture-language.md", {"velta-texgen"}},
    {"docs/tools.md", {}},
    {"docs/web.md", {"velta"}},
};

struct Mention {
    std::string option;  // without its dashes
    std::set<std::string> programs;
    std::string place;   // "docs/tools.md:12"
};

// The programs a heading or a command names: whole words, so "velta" is not
// found in "velta-texgen".
std::set<std::string> programsNamed(const std::string& text) {
    std::set<std::string> named;
    for (const std::string& program : kPrograms) {
        const std::regex word("(^|[^A-Za-z0-9_/-])" + program + "($|[^A-Za-z0-9_-])");
        if (std::regex_search(text, word)) named.insert(program);
    }
    return named;
}

const std::regex kOption(R"((^|[^A-Za-z0-9_-])--([a-z][a-z0-9-]*))");

void optionsIn(const std::string& text, const std::set<std::string>& programs, const std::string& place,
               std::vector<Mention>& mentions) {
    for (std::sregex_iterator m(text.begin(), text.end(), kOption), last; m != last; ++m)
        mentions.push_back({(*m)[2], programs, place});
}

// The options in one piece of code, each for the program its command names
// (`fallback` when the piece starts with an option or an operand); none for
// other commands. A " | " before an option is a synopsis's choice, not a pipe.
void optionsInCode(const std::string& code, const std::set<std::string>& fallback, const std::string& place,
                   std::vector<Mention>& mentions) {
    static const std::regex separator(R"(\s\|\s|\|\||&&|;)");
    for (std::sregex_token_iterator part(code.begin(), code.end(), separator, -1), end; part != end; ++part) {
        const std::string segment = *part;
        std::istringstream words(segment);
        std::string first;
        words >> first;
        while (!first.empty() && first.front() == '(') first.erase(0, 1);
        const std::string command = first.substr(first.find_last_of('/') == std::string::npos
                                                     ? 0
                                                     : first.find_last_of('/') + 1);
        std::set<std::string> programs;
        if (std::find(kPrograms.begin(), kPrograms.end(), command) != kPrograms.end()) programs = {command};
        else if (first.empty() || first.front() == '-' || first.front() == '[' ||
                 std::regex_match(first, std::regex("[A-Z_.]+")))
            programs = fallback;  // options or operands alone: the program in question
        else
            continue;  // another command's options (cmake --build, scripts/fuzz --seed)
        optionsIn(segment, programs, place, mentions);
    }
}

// Prose: code spans go by their command, the rest by the scope.
void optionsInProse(const std::string& paragraph, const std::set<std::string>& scope, const std::string& place,
                    std::vector<Mention>& mentions) {
    std::string prose;
    size_t at = 0;
    for (size_t open; (open = paragraph.find('`', at)) != std::string::npos;) {
        const size_t close = paragraph.find('`', open + 1);
        if (close == std::string::npos) break;
        prose += paragraph.substr(at, open - at) + " ";
        optionsInCode(paragraph.substr(open + 1, close - open - 1), scope, place, mentions);
        at = close + 1;
    }
    optionsIn(prose + paragraph.substr(at), scope, place, mentions);
}

// Every --option in one document, with the programs it is named for.
std::vector<Mention> mentionsIn(const std::string& text, const std::string& name,
                                const std::set<std::string>& documentPrograms) {
    std::vector<Mention> mentions;
    std::vector<std::pair<size_t, std::set<std::string>>> headings;  // level, programs
    const auto scope = [&]() -> const std::set<std::string>& {
        return headings.empty() ? documentPrograms : headings.back().second;
    };
    // Prose is read a paragraph (a list item, a table row) at a time: a code
    // span may go on to the next line.
    std::string paragraph;
    int paragraphLine = 0;
    const auto endParagraph = [&] {
        if (!paragraph.empty()) optionsInProse(paragraph, scope(), name + ":" + std::to_string(paragraphLine), mentions);
        paragraph.clear();
    };
    bool fenced = false, blankBefore = true, inIndentedCode = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const bool blank = line.find_first_not_of(" \t") == std::string::npos;
        inIndentedCode = !blank && line.rfind("    ", 0) == 0 && (blankBefore || inIndentedCode);
        blankBefore = blank;
        if (line.rfind("```", 0) == 0) {
            endParagraph();
            fenced = !fenced;
        } else if ((fenced && !blank) || inIndentedCode) {
            endParagraph();
            optionsInCode(line.substr(line.find_first_not_of(' ')), scope(), name + ":" + std::to_string(number),
                          mentions);
        } else if (line.rfind('#', 0) == 0) {
            endParagraph();
            // A document's title names the project, not a program.
            const size_t level = line.find_first_not_of('#');
            while (!headings.empty() && headings.back().first >= level) headings.pop_back();
            const std::set<std::string> named = programsNamed(line);
            if (level > 1 && !named.empty()) headings.push_back({level, named});
        } else if (blank) {
            endParagraph();
        } else {
            const size_t first = line.find_first_not_of(' ');
            if (line.compare(first, 2, "- ") == 0 || line[first] == '|' ||
                std::regex_search(line.substr(first), std::regex("^[0-9]+\\. ")))
                endParagraph();
            if (paragraph.empty()) paragraphLine = number;
            paragraph += line + " ";
        }
    }
    endParagraph();
    return mentions;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The long options a program's --help lists under "Options:".
std::set<std::string> helpOptions(const std::string& program) {
    // Appended piece by piece: "literal" + std::string trips GCC 12's
    // -Wrestrict false positive at -O3.
    std::string command = "'";
    command.append(binaryDir()).append("/").append(program).append("' --help 2>/dev/null");
    std::string help;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) help.append(buffer, n);
        pclose(out);
    }
    static const std::regex row(R"(^ {2,6}(?:-[A-Za-z0-9], )?--([a-z][a-z0-9-]*))");
    std::set<std::string> options;
    std::istringstream lines(help.substr(help.find("\nOptions:\n") == std::string::npos ? help.size()
                                                                                          : help.find("\nOptions:\n")));
    std::string line;
    std::getline(lines, line);  // the empty line before "Options:"
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) {
        std::smatch m;
        if (std::regex_search(line, m, row)) options.insert(m[1]);
    }
    return options;
}

// README.md and every docs/*.md, each with the programs it is about.
std::vector<Mention> documentedMentions(std::vector<std::string>& unknownDocuments) {
    std::vector<std::string> names = {"README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/docs"))
        if (entry.path().extension() == ".md") names.push_back("docs/" + entry.path().filename().string());
    std::vector<Mention> all;
    for (const std::string& name : names) {
        const auto about = kDocumentPrograms.find(name);
        if (about == kDocumentPrograms.end()) {
            unknownDocuments.push_back(name);
            continue;
        }
        const std::vector<Mention> found = mentionsIn(readText(sourceDir() + "/" + name), name, about->second);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::vector<std::string> describe(const std::vector<Mention>& mentions) {
    std::vector<std::string> shown;
    for (const Mention& m : mentions) {
        std::string programs;
        for (const std::string& p : m.programs) programs += (programs.empty() ? "" : ",") + p;
        shown.push_back(m.option + "@" + programs);
    }
    return shown;
}

TEST(DocumentedOptions, MentionsBelongToTheCommandTheHeadingOrTheDocument) {
    const std::string text =
        "# velta's title names no program\n"
        "Plain `--size WxH` and --fps in prose.\n"
        "\n"
        "    velta --capture x.png [--from MS]\n"
        "          [--to MS]\n"
        "    cmake --build build -j2\n"
        "\n"
        "## velta-texgen and velta-vqpack\n"
        "\n"
        "`--max-memory SIZE`; `velta --music F`; `scripts/play --windowed`;\n"
        "`generate | velta-texgen - --disasm`, a span across lines: `velta-texgen\n"
        "--builtin vote`.\n"
        "- a list item names --asm\n"
        "### velta-picgen\n"
        "--version\n"
        "## Back to the document\n"
        "`build/x/velta-vqpack --quiet`, `(cd b && velta --print-show)`\n"
        "```\n"
        "velta-texgen --ops\n"
        "```\n";
    const std::vector<std::string> expected = {
        "size@velta", "fps@velta", "capture@velta", "from@velta", "to@velta",
        "max-memory@velta-texgen,velta-vqpack", "music@velta", "disasm@velta-texgen",
        "builtin@velta-texgen", "asm@velta-texgen,velta-vqpack",
        "version@velta-picgen", "quiet@velta-vqpack", "print-show@velta", "ops@velta-texgen"};
    EXPECT_EQ(describe(mentionsIn(text, "x.md", {"velta"})), expected);
}

TEST(DocumentedOptions, EveryOptionInEachProgramsHelpIsDocumentedForIt) {
    std::vector<std::string> unknown;
    const std::vector<Mention> mentions = documentedMentions(unknown);
    EXPECT_EQ(unknown, std::vector<std::string>{}) << "say in kDocumentPrograms which program each document is about";
    for (const std::string& program : kPrograms) {
        const std::set<std::string> options = helpOptions(program);
        ASSERT_TRUE(options.count("help")) << program << " --help lists no options: is it built?";
        for (const std::string& option : options) {
            bool documented = false;
            for (const Mention& m : mentions) documented |= m.option == option && m.programs.count(program);
            EXPECT_TRUE(documented) << program << " --help lists --" << option
                                    << ", which neither README.md nor docs/ names for " << program;
        }
    }
}

TEST(DocumentedOptions, EveryDocumentedOptionIsInTheProgramsHelp) {
    std::vector<std::string> unknown;
    const std::vector<Mention> mentions = documentedMentions(unknown);
    std::map<std::string, std::set<std::string>> options;
    for (const std::string& program : kPrograms) options[program] = helpOptions(program);
    size_t checked = 0;
    for (const Mention& m : mentions)
        for (const std::string& program : m.programs) {
            ++checked;
            EXPECT_TRUE(options[program].count(m.option))
                << m.place << " names --" << m.option << " for " << program << ", which " << program
                << " --help does not list";
        }
    EXPECT_GT(checked, 50u) << "the documents seem to name hardly any option";
}

}  // namespace
