#include "texgen/GlyphRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What GDI's font mapper gives for a height of 0; any reasonable default does.
constexpr int32_t defaultPixelHeight = 16;

// Windows-1252 bytes 0x80..0x9f; the others are Latin-1 already. Unassigned
// bytes keep their value and so find no glyph.
constexpr uint16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t toUnicode(uint8_t character) {
    return character >= 0x80 && character < 0xa0 ? cp1252High[character - 0x80] : character;
}

// (face name or "" for the Swiss family, has a name, pixel size, bold)
using FaceKey = std::tuple<std::string, bool, int32_t, bool>;

// Used from one thread, as the generator is.
class FaceCache {
public:
    ~FaceCache() {
        for (auto& entry : faces_)
            if (entry.second) FT_Done_Face(entry.second);
        if (library_) FT_Done_FreeType(library_);
        // Fontconfig's configuration is ours alone in this process; releasing
        // it keeps leak checkers quiet at exit.
        if (fontconfigStarted_) FcFini();
    }

    // The face for the key, opened on first use; null when it cannot be
    // opened (remembered, so a missing font is looked up once).
    FT_Face face(const char* faceName, int32_t pixelHeight, bool bold) {
        const FaceKey key{faceName ? faceName : "", faceName != nullptr, pixelHeight, bold};
        auto found = faces_.find(key);
        if (found != faces_.end()) return found->second;
        FT_Face face = open(faceName, pixelHeight, bold);
        faces_.emplace(key, face);
        if (face) ++opened_;
        return face;
    }

    int32_t opened() const { return opened_; }
    std::vector<uint8_t> coverage;

private:
    FT_Face open(const char* faceName, int32_t pixelHeight, bool bold) {
        if (!library_ && !libraryFailed_) {
            libraryFailed_ = FT_Init_FreeType(&library_) != 0;
            if (libraryFailed_) library_ = nullptr;
        }
        if (!library_) return nullptr;
        std::string file;
        int index = 0;
        if (!findFont(faceName, pixelHeight, bold, file, index)) return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &face) != 0) return nullptr;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    bool findFont(const char* faceName, int32_t pixelHeight, bool bold, std::string& file, int& index) {
        if (!fontconfigStarted_) fontconfigStarted_ = FcInit() == FcTrue;
        if (!fontconfigStarted_) return false;
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return false;
        const char* family = faceName ? faceName : "sans-serif";
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelHeight);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return false;
        FcChar8* path = nullptr;
        bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
        if (found) {
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        }
        FcPatternDestroy(match);
        return found;
    }

    FT_Library library_ = nullptr;
    bool libraryFailed_ = false;
    bool fontconfigStarted_ = false;
    std::map<FaceKey, FT_Face> faces_;
    int32_t opened_ = 0;
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

int32_t addWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

bool loadGlyph(const char* faceName, uint8_t character, int32_t size, int32_t weight, GlyphBitmap& glyph) {
    FaceCache& cache = faceCache();
    const int32_t pixelHeight = size > 0 ? size : defaultPixelHeight;
    FT_Face face = cache.face(faceName, pixelHeight, weight >= 600);
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, toUnicode(character));
    if (index == 0) return false;
    // Outlines only: an embedded one-bit bitmap would have no grey levels.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0 && bitmap.width != 0) return false;

    glyph.boxWidth = bitmap.width;
    glyph.boxHeight = bitmap.rows;
    glyph.stride = (bitmap.width + 3u) & ~3u;
    glyph.originX = slot->bitmap_left;
    glyph.originY = slot->bitmap_top;
    glyph.cellIncX = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.cellIncY = static_cast<int32_t>((slot->advance.y + 32) >> 6);
    cache.coverage.assign(static_cast<size_t>(glyph.stride) * glyph.boxHeight, 0);
    const int maxGrey = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (uint32_t row = 0; row < glyph.boxHeight; ++row) {
        const unsigned char* source = bitmap.pitch >= 0
                                          ? bitmap.buffer + static_cast<size_t>(row) * bitmap.pitch
                                          : bitmap.buffer + static_cast<size_t>(glyph.boxHeight - 1 - row) * -bitmap.pitch;
        uint8_t* target = cache.coverage.data() + static_cast<size_t>(row) * glyph.stride;
        // FreeType's 256 grey levels to GDI's 65, rounded to nearest.
        for (uint32_t i = 0; i < glyph.boxWidth; ++i)
            target[i] = static_cast<uint8_t>((source[i] * 64 + maxGrey / 2) / maxGrey);
    }
    glyph.coverage = cache.coverage.data();
    return true;
}

bool rasterizeGlyph(const char* faceName, uint8_t character, int32_t& penX, int32_t& penY, int32_t size,
                    int32_t weight, PlotFunction plot, void* context) {
    GlyphBitmap glyph;
    if (!loadGlyph(faceName, character, size, weight, glyph)) return false;
    const int32_t left = addWrapping(penX, glyph.originX);
    const int32_t top = addWrapping(penY, -glyph.originY);
    for (uint32_t row = 0; row < glyph.boxHeight; ++row) {
        const uint8_t* bytes = glyph.coverage + static_cast<size_t>(row) * glyph.stride;
        // Every byte of the row, its alignment padding included.
        for (uint32_t i = 0; i < glyph.stride; ++i) {
            const uint32_t coverage = bytes[i] * 255u / 64u;
            plot(addWrapping(left, static_cast<int32_t>(i)), addWrapping(top, static_cast<int32_t>(row)), coverage,
                 context);
        }
    }
    penX = addWrapping(penX, glyph.cellIncX);
    penY = addWrapping(penY, -glyph.cellIncY);
    return true;
}

int32_t openFaceCount() { return faceCache().opened(); }
