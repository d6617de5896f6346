#pragma once
// Where a face's font file is. Two routes: the faces the programs name that
// fonts-liberation2 covers, at their Debian paths (a table and a stat, no
// start-up cost), and fontconfig for everything else (its first match loads
// the whole configuration and cache index: 10-20 ms in a fresh process).
#include <cstdint>
#include <string>

struct FontFile {
    std::string path;
    int index = 0;           // the face within the file
    const char* family = nullptr;  // the family the file must hold (known faces only)
};

// The metric-compatible Liberation face installed for a face name (matched as
// fontconfig matches family names: ignoring case and blanks) and weight class;
// false when the name is not one of them or the file is not there.
bool knownFontFile(const char* faceName, bool bold, FontFile& file);

// Fontconfig's best match for the family (null: sans-serif) at the pixel
// height and weight class; false when fontconfig cannot start or match.
bool fontconfigFontFile(const char* faceName, int32_t pixelHeight, bool bold, FontFile& file);

// Whether this process has started fontconfig.
bool fontconfigStarted();
