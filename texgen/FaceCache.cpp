/*
 * Turns a face name, character, size and weight into rows of 0..64 coverage through FreeType. load
 * resolves the name, entry finds or opens the font file at the wanted pixel height, and the
 * rendered glyph is rescaled into coverage_, which the next glyph overwrites. files_ owns one face
 * per path and faces_ maps path and height to a size of that face, so a size must be activated
 * before it is used.
 */
#include "texgen/FaceCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <cstring>

#include "texgen/Windows1252.h"

namespace {

// What GDI's font mapper gives for a height of 0; any reasonable default does.
constexpr int32_t defaultPixelHeight = 16;

uint32_t characterCode(CharacterCodes codes, uint8_t character) {
    switch (codes) {
    case CharacterCodes::Windows1252:
        return windows1252Character(character);
    case CharacterCodes::SymbolArea:
        return 0xF000u + character;
    case CharacterCodes::FontBytes:
        break;
    }
    return character;
}

}  // namespace

// Faces go first: FT_Done_FreeType destroys those still open, which would leave the pointers in
// files_ dangling.
FaceCache::~FaceCache() {
    for (auto& item : files_)
        if (item.second) FT_Done_Face(item.second);  // and its sizes
    if (library_) FT_Done_FreeType(library_);
}

// Weight reaches the key only through the path, so 400 and 500 share an entry. Family and codes
// are not in the key: table rows naming the same file must agree on them, as Arial and Modern do.
const FaceCache::Entry& FaceCache::entry(const FontFace& fontFace, int32_t weight, int32_t pixelHeight) {
    const char* path = fontFilePath(fontFace, weight);
    const auto key = std::make_pair(std::string(path), pixelHeight);
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;
    // A face that cannot be opened is remembered too, so it is tried once.
    Entry opened;
    // Counts pairs of path and height, so one file opened at two heights adds 2.
    if (open(fontFace, path, pixelHeight, opened)) ++opened_;
    return faces_.emplace(key, std::move(opened)).first->second;
}

FT_Face FaceCache::face(const char* path) {
    auto found = files_.find(path);
    if (found != files_.end()) return found->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path, 0, &face) != 0) face = nullptr;
    files_.emplace(path, face);
    return face;
}

// The file must hold the family and weight it stands for: a file replaced by
// something else draws nothing rather than something else.
bool FaceCache::open(const FontFace& fontFace, const char* path, int32_t pixelHeight, Entry& opened) {
    if (!library_ && !libraryFailed_) {
        libraryFailed_ = FT_Init_FreeType(&library_) != 0;
        if (libraryFailed_) library_ = nullptr;
    }
    if (!library_) return false;
    FT_Face face = this->face(path);
    if (!face) return false;
    // Comparing pointers is enough because path was taken from this same fontFace.
    const bool boldFile = path == fontFace.bold;
    const bool expected = face->family_name && std::strcmp(face->family_name, fontFace.family) == 0 &&
                          ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0) == boldFile &&
                          (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    if (!expected) return false;
    if (fontFace.codes == CharacterCodes::SymbolArea && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) return false;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return false;
    // FT_Set_Pixel_Sizes changes the face's active size, so the new one is activated first; width
    // 0 means the same as the height.
    if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
        FT_Done_Size(size);
        return false;
    }
    opened.face = face;
    opened.size = size;
    return true;
}

bool FaceCache::load(const char* faceName, uint8_t character, int32_t size, int32_t weight, GlyphBitmap& glyph) {
    const int32_t pixelHeight = size > 0 ? size : defaultPixelHeight;
    const FontFace& fontFace = fontFaceNamed(faceName);
    const Entry& found = entry(fontFace, weight, pixelHeight);
    FT_Face face = found.face;
    // Another height of the same file may have been the active one.
    if (!face || FT_Activate_Size(found.size) != 0) return false;
    const FT_UInt index = FT_Get_Char_Index(face, characterCode(fontFace.codes, character));
    // Index 0 stands for a missing glyph.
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
    // Advances are in 1/64 pixel and adding 32 rounds to nearest: 415 gives 6, 416 gives 7.
    glyph.cellIncX = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.cellIncY = static_cast<int32_t>((slot->advance.y + 32) >> 6);
    coverage_.assign(static_cast<size_t>(glyph.stride) * glyph.boxHeight, 0);
    // With maxGrey 255, a source value of 2 gives (128 + 127) / 255 = 1, while 1 gives 0 and 255
    // gives 64.
    const int maxGrey = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (uint32_t row = 0; row < glyph.boxHeight; ++row) {
        // A negative pitch is read as rows stored bottom first: with 10 rows at pitch -8, row 0
        // starts at offset 72.
        const unsigned char* source = bitmap.pitch >= 0
                                          ? bitmap.buffer + static_cast<size_t>(row) * bitmap.pitch
                                          : bitmap.buffer + static_cast<size_t>(glyph.boxHeight - 1 - row) * -bitmap.pitch;
        uint8_t* target = coverage_.data() + static_cast<size_t>(row) * glyph.stride;
        // FreeType's 256 grey levels to GDI's 65, rounded to nearest.
        for (uint32_t i = 0; i < glyph.boxWidth; ++i)
            target[i] = static_cast<uint8_t>((source[i] * 64 + maxGrey / 2) / maxGrey);
    }
    glyph.coverage = coverage_.data();
    return true;
}
