// The show language has one list of what it knows: the reader's statements
// and their operands, and the table of properties. The document and the fuzz
// dictionary are held to it both ways: what the reader knows is documented
// (and in the dictionary), and what the document names is what the reader
// knows, properties with the layers that have them and their starting values.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "anim/KeyCurve.h"
#include "anim/WaveShape.h"
#include "show/LayerKinds.h"
#include "show/LayerProperties.h"
#include "show/ShowReader.h"
#include "tests/support/TestPaths.h"

namespace {

// A file that cannot be opened yields an empty string, so a wrong path shows up later as missing
// words or rows.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of one "## Title" section of the document.
std::vector<std::string> section(const std::string& document, const std::string& title) {
    std::vector<std::string> lines;
    std::istringstream in(document);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Any "## " heading closes the section before it, and the title must match to the end of
        // the line. A "### " heading does not start with "## ", as its third character is another
        // #, so subheadings stay among the section's lines.
        if (line.rfind("## ", 0) == 0) inside = line == "## " + title;
        else if (inside) lines.push_back(line);
    }
    return lines;
}

// The first column's `name` of each row of the section's tables, with the
// row's other cells.
std::map<std::string, std::vector<std::string>> tableRows(const std::vector<std::string>& lines) {
    std::map<std::string, std::vector<std::string>> rows;
    // The name has to be lower-case letters in backquotes, which passes over header and separator
    // rows. For "| `alpha` | sprite | 1 | text |" the second group is " sprite | 1 | text ", up to
    // the closing bar.
    static const std::regex row(R"(^\| `([a-z]+)` \|(.*)\|\s*$)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        std::vector<std::string> cells;
        std::istringstream rest(m[2].str());
        for (std::string cell; std::getline(rest, cell, '|');) {
            // Trims both ends. In a blank cell the first search finds nothing and the erase
            // empties the cell; the second then yields npos + 1, which is 0, and erases nothing
            // more.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        // A name given in two rows keeps the later row's cells.
        rows[m[1]] = cells;
    }
    return rows;
}

struct Documented {
    std::set<std::string> statements;                         // from the "### a, b and c" headings
    std::map<std::string, std::set<std::string>> operands;   // name= in each statement's synopsis lines
};

// The statements section: its headings name the statements; each indented
// line that starts with one is its synopsis (indented lines starting with
// "[" go on with the one before).
Documented documentedStatements(const std::string& document) {
    Documented found;
    // An operand's name must follow the line's start, white space or an opening bracket, so "show
    // length=TIME [music=PATH]" yields length and music. The name is the second group; the first
    // holds what came before it.
    static const std::regex word(R"([a-z]+)"), operand(R"((^|[\s\[])([a-z]+)=)");
    // The statement whose synopsis is being read. It outlives the line so that a continuation
    // starting with "[" adds to the same statement.
    std::string current;
    for (const std::string& line : section(document, "Statements")) {
        if (line.rfind("### ", 0) == 0) {
            const std::string heading = line.substr(4);
            // Each lower-case word of the heading counts as a statement except "and": "### a, b
            // and c" gives a, b and c. Any other word in a heading would be taken for a statement
            // too.
            for (std::sregex_iterator m(heading.begin(), heading.end(), word), end; m != end; ++m)
                if (m->str() != "and") found.statements.insert(m->str());
            continue;
        }
        if (line.rfind("    ", 0) != 0) continue;
        const std::string code = line.substr(line.find_first_not_of(' '));
        const std::string first = code.substr(0, code.find(' '));
        // Works only for statements whose heading has already been passed, so the heading must
        // stand above its synopsis in the document. An indented line that starts with neither a
        // statement nor "[" is an example or the like and is skipped.
        if (found.statements.count(first)) current = first;
        else if (code[0] != '[') continue;
        if (current.empty()) continue;
        // Makes the entry even when the line has no name= in it, so that a statement without
        // operands still counts as having a synopsis.
        found.operands[current];
        for (std::sregex_iterator m(code.begin(), code.end(), operand), end; m != end; ++m)
            found.operands[current].insert((*m)[2]);
    }
    return found;
}

// Lets the operand check pass over properties, which a synopsis need not spell out one by one.
bool isProperty(const std::string& name) {
    for (size_t i = 0; i < kLayerPropertyCount; ++i)
        if (name == kLayerProperties[i].name) return true;
    return false;
}

// Joins the statement words of the kinds in the row's bit mask with ", ", in the order of
// kLayerKinds. The document's cell is compared as text, so it has to list the layers in that same
// order.
std::string kindsOf(const LayerPropertyRow& row) {
    std::string kinds;
    for (size_t k = 0; k < kLayerKindCount; ++k)
        if (row.kinds & kindBit(kLayerKinds[k].kind)) kinds += std::string(kinds.empty() ? "" : ", ") + kLayerKinds[k].statement;
    return kinds;
}

// %g drops trailing zeros, so 1.0f becomes "1" and 0.5f becomes "0.5", the way the document must
// write them.
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

const std::string kDocument = "docs/show-language.md";

TEST(ShowLanguage, EveryStatementAndOperandIsDocumentedAndNothingElse) {
    const Documented documented = documentedStatements(readText(sourceDir() + "/" + kDocument));
    // Collected while going through the reader's statements, then used for the opposite check at
    // the end.
    std::set<std::string> known;
    for (const ShowStatementInfo& statement : showStatements()) {
        known.insert(statement.name);
        SCOPED_TRACE(statement.name);
        EXPECT_TRUE(documented.statements.count(statement.name)) << "no \"### " << statement.name << "\" in " << kDocument;
        const auto synopsis = documented.operands.find(statement.name);
        // An ASSERT because the iterator is dereferenced below. The operator[] above in
        // documentedStatements is what makes this find succeed for a statement that takes no
        // operands.
        ASSERT_NE(synopsis, documented.operands.end()) << "no synopsis line \"    " << statement.name << " ...\"";
        const std::set<std::string> operands(statement.operands.begin(), statement.operands.end());
        for (const std::string& name : operands) {
            if (isProperty(name)) continue;  // properties have their own table
            EXPECT_TRUE(synopsis->second.count(name)) << name << "= is not in the synopsis";
        }
        // The other direction, without the exception for properties: one that does appear in a
        // synopsis must still be an operand the reader knows for this statement.
        for (const std::string& name : synopsis->second)
            EXPECT_TRUE(operands.count(name)) << "the document gives " << statement.name << " an operand " << name
                                              << "= the reader does not know";
    }
    for (const std::string& name : documented.statements)
        EXPECT_TRUE(known.count(name)) << kDocument << " has a statement '" << name << "' the reader does not know";
}

TEST(ShowLanguage, ThePropertiesTableIsTheReadersTable) {
    const auto rows = tableRows(section(readText(sourceDir() + "/" + kDocument), "Properties"));
    std::set<std::string> known;
    for (size_t i = 0; i < kLayerPropertyCount; ++i) {
        const LayerPropertyRow& row = kLayerProperties[i];
        known.insert(row.name);
        const auto found = rows.find(row.name);
        ASSERT_NE(found, rows.end()) << "no row | `" << row.name << "` | in " << kDocument << "'s Properties";
        // The name is not among the cells, so cell 0 is the layers and cell 1 the starting value.
        // A third cell must exist but its text is not compared.
        ASSERT_GE(found->second.size(), 3u) << row.name;
        EXPECT_EQ(found->second[0], kindsOf(row)) << row.name << ": the layers that have it";
        EXPECT_EQ(found->second[1], number(row.initial)) << row.name << ": the value it starts with";
    }
    // Catches rows left behind after a property is renamed or removed from kLayerProperties.
    for (const auto& [name, cells] : rows)
        EXPECT_TRUE(known.count(name)) << kDocument << " documents a property '" << name << "' no layer has";
}

// The curves and the wave shapes: each a row of its section's table.
TEST(ShowLanguage, EveryCurveAndShapeIsDocumentedAndNothingElse) {
    const std::string document = readText(sourceDir() + "/" + kDocument);
    struct Table {
        const char* section;
        std::set<std::string> known;
    };
    // The order matters: the two loops below fill the tables by index, curves into 0 and wave
    // shapes into 1.
    Table tables[] = {{"Curves", {}}, {"Wave shapes", {}}};
    for (size_t i = 0; i < kKeyCurveCount; ++i) tables[0].known.insert(kKeyCurves[i].name);
    for (size_t i = 0; i < kWaveShapeCount; ++i) tables[1].known.insert(kWaveShapes[i].name);
    for (const Table& table : tables) {
        SCOPED_TRACE(table.section);
        std::set<std::string> documented;
        for (const auto& [name, cells] : tableRows(section(document, table.section))) documented.insert(name);
        // Comparing the sets checks both directions at once: a missing row and a surplus row both
        // fail.
        EXPECT_EQ(documented, table.known) << "the rows of \"## " << table.section << "\" in " << kDocument;
    }
}

TEST(ShowLanguage, TheFuzzDictionaryHoldsEveryWord) {
    const std::string dictionary = readText(sourceDir() + "/tests/fuzz/dict/show_text.dict");
    // Stops here when the file is missing or empty; otherwise each word below would fail on its
    // own.
    ASSERT_FALSE(dictionary.empty());
    // Looks for the token with both quotes and the line's end, so "at" is not found inside a
    // longer entry such as "at=". The last entry needs a newline after it as well.
    auto has = [&](const std::string& token) { return dictionary.find("\"" + token + "\"\n") != std::string::npos; };
    for (const ShowStatementInfo& statement : showStatements()) {
        EXPECT_TRUE(has(statement.name)) << statement.name;
        for (const std::string& operand : statement.operands) EXPECT_TRUE(has(operand + "=")) << operand << "=";
    }
    // Properties are held with their leading dot, as they are written after a layer's name in keys
    // title.alpha.
    for (size_t i = 0; i < kLayerPropertyCount; ++i)
        EXPECT_TRUE(has(std::string(".") + kLayerProperties[i].name)) << kLayerProperties[i].name;
    for (size_t i = 0; i < kKeyCurveCount; ++i) EXPECT_TRUE(has(kKeyCurves[i].name)) << kKeyCurves[i].name;
    for (size_t i = 0; i < kWaveShapeCount; ++i) EXPECT_TRUE(has(kWaveShapes[i].name)) << kWaveShapes[i].name;
}

}  // namespace
