/*
 * Builds the reference card as one string in four sections: statements, properties, key curves and
 * wave shapes. Each section loops over a table, so a new row shows up without a change here; only
 * the column widths are fixed.
 */
#include "show/ShowLanguage.h"

#include <cstdio>

#include "anim/KeyCurve.h"
#include "anim/WaveShape.h"
#include "show/LayerKinds.h"
#include "show/LayerProperties.h"
#include "show/ShowReader.h"

namespace {

// Text already as wide as the column is kept whole, never cut, and pushes the rest of its line to
// the right.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// %g drops trailing zeros, so 1.0f prints as "1".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string formatShowLanguage() {
    std::string card = "Statements and their operands (docs/show-language.md):\n";
    for (const ShowStatementInfo& statement : showStatements()) {
        // Padding would leave trailing spaces on a statement without operands; they are stripped
        // below.
        std::string line = "  " + padded(statement.name, 8);
        for (const std::string& operand : statement.operands) line += " " + operand + "=";
        while (!line.empty() && line.back() == ' ') line.pop_back();
        card += line + "\n";
    }
    card += "\nProperties (keys LAYER.PROPERTY ..., set LAYER PROPERTY=N):\n";
    for (size_t i = 0; i < kLayerPropertyCount; ++i) {
        const LayerPropertyRow& row = kLayerProperties[i];
        // The kinds whose bit is in the row's mask, by statement word: "sprite,blob" for scale, 11
        // characters in a column of 12.
        std::string kinds;
        for (size_t k = 0; k < kLayerKindCount; ++k)
            if (row.kinds & kindBit(kLayerKinds[k].kind)) kinds += std::string(kinds.empty() ? "" : ",") + kLayerKinds[k].statement;
        card += "  " + padded(row.name, 9) + " " + padded(kinds, 12) + " from " + padded(number(row.initial), 3) + "  " +
                row.meaning + "\n";
    }
    card += "\nCurves between keys (keys ... curve=NAME):\n";
    for (size_t i = 0; i < kKeyCurveCount; ++i)
        card += "  " + padded(kKeyCurves[i].name, 9) + " " + kKeyCurves[i].meaning + "\n";
    card += "\nWave shapes (wave ... shape=NAME):\n";
    for (size_t i = 0; i < kWaveShapeCount; ++i)
        card += "  " + padded(kWaveShapes[i].name, 9) + " " + kWaveShapes[i].meaning + "\n";
    return card;
}
