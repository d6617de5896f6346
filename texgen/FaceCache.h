#pragma once
// Open FreeType faces per face name, pixel height and weight class, and the
// glyphs drawn from them. Used from one thread at a time, as the generator is.
// A font file is opened once whatever the sizes drawn from it: each pixel
// height is a size object of the one face, so the file's tables are read and
// its font program run once, not once per size.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "texgen/FontFiles.h"
#include "texgen/GlyphRasterizer.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_SizeRec_;

class FaceCache {
public:
    enum class Lookup {
        KnownFilesFirst,  // the Liberation files where they stand for the name, else fontconfig
        FontconfigOnly,
    };

    explicit FaceCache(Lookup lookup = Lookup::KnownFilesFirst) : lookup_(lookup) {}
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    // As loadGlyph in GlyphRasterizer.h; the coverage stays valid until the
    // next call on this cache.
    bool load(const char* faceName, uint8_t character, int32_t size, int32_t weight, GlyphBitmap& glyph);

    int32_t opened() const { return opened_; }
    // The file behind the face for these arguments, or "" when none opened.
    std::string fileOf(const char* faceName, int32_t size, int32_t weight);

private:
    // (face name or "" for the Swiss family, has a name, pixel size, bold)
    using Key = std::tuple<std::string, bool, int32_t, bool>;
    struct Entry {
        FT_FaceRec_* face = nullptr;  // owned by files_
        FT_SizeRec_* size = nullptr;  // owned by the face
        std::string file;
    };

    const Entry& entry(const char* faceName, int32_t pixelHeight, bool bold);
    bool open(const char* faceName, int32_t pixelHeight, bool bold, Entry& opened);
    bool openFile(const FontFile& file, int32_t pixelHeight, bool bold, Entry& opened);
    FT_FaceRec_* face(const FontFile& file);

    Lookup lookup_;
    FT_LibraryRec_* library_ = nullptr;
    bool libraryFailed_ = false;
    std::map<Key, Entry> faces_;
    std::map<std::pair<std::string, int32_t>, FT_FaceRec_*> files_;  // (path, index); null: unreadable
    int32_t opened_ = 0;
    std::vector<uint8_t> coverage_;
};
