#pragma once
// How a sprite's colour meets the picture below it: one row per mode. The
// alpha of each fragment (the texture's times the alpha track) weighs every
// mode: at 0 the picture below stays as it was, at 1 the mode acts in full.
#include <cstdint>

enum class BlendMode : int32_t { Off, Alpha, Add, Multiply, Screen };

// What a mode does to the fragment before blending: nothing, or the weighing
// by its alpha that the blend function itself cannot do.
enum class BlendWeigh : int32_t {
    None,         // the blend function weighs (or nothing is blended)
    TowardWhite,  // colour * alpha + (1 - alpha): multiplying by it keeps what is below at alpha 0
    ByAlpha,      // colour * alpha
};

struct BlendModeRow {
    const char* name;  // as the show language writes it
    BlendMode mode;
    bool blend;  // whether GL blending is on
    uint32_t source, destination;
    BlendWeigh weigh;
    const char* effect;  // what it is for, for the documents
};

const BlendModeRow* blendModeRows();
int32_t blendModeCount();
const BlendModeRow& blendModeRow(BlendMode mode);
// The row named `name` ("on" is alpha, as ever), or null.
const BlendModeRow* blendModeNamed(const char* name);
