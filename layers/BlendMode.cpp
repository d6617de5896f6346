/*
 * Holds the fixed table of blend modes and looks rows up by enum value or by name. Callers get
 * pointers or references into this constant table, so a row stays valid for the whole run and
 * nobody frees it.
 */
#include "layers/BlendMode.h"

#include <GL/gl.h>

#include <cstring>

namespace {

const BlendModeRow kRows[] = {
    {"off", BlendMode::Off, false, 0, 0, BlendWeigh::None, "drawn opaque; alpha is ignored"},
    {"alpha", BlendMode::Alpha, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, BlendWeigh::None,
     "laid over what is below by its alpha (\"on\" is the same)"},
    {"add", BlendMode::Add, true, GL_SRC_ALPHA, GL_ONE, BlendWeigh::None,
     "added to what is below: brightens, for glows and light"},
    {"multiply", BlendMode::Multiply, true, GL_ZERO, GL_SRC_COLOR, BlendWeigh::TowardWhite,
     "multiplies what is below: darkens, for shadows and vignettes"},
    {"screen", BlendMode::Screen, true, GL_ONE_MINUS_DST_COLOR, GL_ONE, BlendWeigh::ByAlpha,
     "the inverse of multiplying the inverses: brightens without clipping as fast"},
};

}  // namespace

const BlendModeRow* blendModeRows() { return kRows; }
int32_t blendModeCount() { return static_cast<int32_t>(sizeof kRows / sizeof kRows[0]); }

const BlendModeRow& blendModeRow(BlendMode mode) {
    for (const BlendModeRow& row : kRows)
        if (row.mode == mode) return row;
    // A mode value that no row carries falls back to the first row, off, so the reference returned
    // is valid for any input.
    return kRows[0];
}

const BlendModeRow* blendModeNamed(const char* name) {
    // Handled before the search because no row is called "on"; matching is exact, case included.
    if (std::strcmp(name, "on") == 0) return &blendModeRow(BlendMode::Alpha);
    for (const BlendModeRow& row : kRows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}
