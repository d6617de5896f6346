#pragma once
// Open FreeType faces per font file and pixel height, and the glyphs drawn
// from them. Used from one thread at a time, as the generator is.
// A font file is opened once whatever the sizes drawn from it: each pixel
// height is a size object of the one face, so the file's tables are read and
// its font program run once, not once per size.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "texgen/FontFiles.h"
#include "texgen/GlyphRasterizer.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_SizeRec_;

class FaceCache {
public:
    FaceCache() = default;
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    // As loadGlyph in GlyphRasterizer.h; the coverage stays valid until the
    // next call on this cache.
    bool load(const char* faceName, uint8_t character, int32_t size, int32_t weight, GlyphBitmap& glyph);

    int32_t opened() const { return opened_; }

private:
    struct Entry {
        FT_FaceRec_* face = nullptr;  // owned by files_
        FT_SizeRec_* size = nullptr;  // owned by the face
    };

    const Entry& entry(const FontFace& face, int32_t weight, int32_t pixelHeight);
    bool open(const FontFace& face, const char* path, int32_t pixelHeight, Entry& opened);
    FT_FaceRec_* face(const char* path);

    FT_LibraryRec_* library_ = nullptr;
    bool libraryFailed_ = false;
    std::map<std::pair<std::string, int32_t>, Entry> faces_;  // (path, pixel height)
    std::map<std::string, FT_FaceRec_*> files_;               // null: unreadable
    int32_t opened_ = 0;
    std::vector<uint8_t> coverage_;
};
