#include "texgen/FontFiles.h"

#include <cctype>

namespace {

#define LIBERATION "/usr/share/fonts/truetype/liberation2/"
#define URW "/usr/share/fonts/opentype/urw-base35/"

// The nearest free match of each face: Liberation for the metric-compatible
// text faces; Modern is a stroke (plotter) font that a TrueType request
// never gets, so it draws as the sans-serif face; Wine's Marlett is Marlett's
// own glyph set; URW's Symbol clone has Symbol's encoding; URW's Dingbats is
// the nearest full set of pictures for Wingdings (Wine's Wingdings clone has
// fewer than a quarter of them).
constexpr FontFace fontFaces[fontTableSize] = {
    {"Arial", "fonts-liberation2", LIBERATION "LiberationSans-Regular.ttf", LIBERATION "LiberationSans-Bold.ttf",
     "Liberation Sans", CharacterCodes::Windows1252},
    {"Courier New", "fonts-liberation2", LIBERATION "LiberationMono-Regular.ttf", LIBERATION "LiberationMono-Bold.ttf",
     "Liberation Mono", CharacterCodes::Windows1252},
    {"Marlett", "fonts-wine", "/usr/share/wine/fonts/marlett.ttf", nullptr, "Marlett", CharacterCodes::SymbolArea},
    {"Modern", "fonts-liberation2", LIBERATION "LiberationSans-Regular.ttf", LIBERATION "LiberationSans-Bold.ttf",
     "Liberation Sans", CharacterCodes::Windows1252},
    {"Symbol", "fonts-urw-base35", URW "StandardSymbolsPS.otf", nullptr, "Standard Symbols PS",
     CharacterCodes::FontBytes},
    {"Times New Roman", "fonts-liberation2", LIBERATION "LiberationSerif-Regular.ttf",
     LIBERATION "LiberationSerif-Bold.ttf", "Liberation Serif", CharacterCodes::Windows1252},
    {"Wingdings", "fonts-urw-base35", URW "D050000L.otf", nullptr, "D050000L", CharacterCodes::FontBytes},
};

// Face names compare as GDI compares them: ignoring case and blanks.
bool sameFaceName(const char* a, const char* b) {
    for (;;) {
        while (*a == ' ') ++a;
        while (*b == ' ') ++b;
        if (*a == '\0' || *b == '\0') return *a == *b;
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
        ++a;
        ++b;
    }
}

}  // namespace

const FontFace& defaultFontFace() { return fontFaces[0]; }

const FontFace& fontFaceOf(int32_t fontIndex) {
    return fontIndex >= 0 && fontIndex < fontTableSize ? fontFaces[fontIndex] : defaultFontFace();
}

const FontFace& fontFaceNamed(const char* faceName) {
    if (faceName)
        for (const FontFace& face : fontFaces)
            if (sameFaceName(faceName, face.name)) return face;
    return defaultFontFace();
}

bool isBoldWeight(int32_t weight) { return weight >= 600; }

const char* fontFilePath(const FontFace& face, int32_t weight) {
    return isBoldWeight(weight) && face.bold ? face.bold : face.regular;
}
