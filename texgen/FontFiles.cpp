#include "texgen/FontFiles.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cctype>

namespace {

// What fontconfig's metric aliases resolve these names to when Liberation is
// the installed match, as on Debian with fonts-liberation2.
struct KnownFace {
    const char* name;
    const char* family;
    const char* regular;
    const char* bold;
};

constexpr const char* kLiberationDir = "/usr/share/fonts/truetype/liberation2/";

constexpr KnownFace kKnownFaces[] = {
    {"Arial", "Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Courier New", "Liberation Mono", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
    {"Times New Roman", "Liberation Serif", "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"},
};

// Fontconfig compares family names ignoring case and blanks.
bool sameFamilyName(const char* a, const char* b) {
    for (;;) {
        while (*a == ' ') ++a;
        while (*b == ' ') ++b;
        if (*a == '\0' || *b == '\0') return *a == *b;
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
        ++a;
        ++b;
    }
}

// Fontconfig's configuration is ours alone in this process; releasing it at
// exit keeps leak checkers quiet.
class FontconfigSession {
public:
    ~FontconfigSession() {
        if (started_) FcFini();
    }
    bool start() {
        if (!started_) started_ = FcInit() == FcTrue;
        return started_;
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
};

FontconfigSession& fontconfig() {
    static FontconfigSession session;
    return session;
}

}  // namespace

bool knownFontFile(const char* faceName, bool bold, FontFile& file) {
    if (!faceName) return false;
    for (const KnownFace& known : kKnownFaces) {
        if (!sameFamilyName(faceName, known.name)) continue;
        std::string path = std::string(kLiberationDir) + (bold ? known.bold : known.regular);
        struct stat status;
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
        file.path = std::move(path);
        file.index = 0;
        file.family = known.family;
        return true;
    }
    return false;
}

bool fontconfigFontFile(const char* faceName, int32_t pixelHeight, bool bold, FontFile& file) {
    if (!fontconfig().start()) return false;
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
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        file.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &file.index) != FcResultMatch) file.index = 0;
        file.family = nullptr;
    }
    FcPatternDestroy(match);
    return found;
}

bool fontconfigStarted() { return fontconfig().started(); }
