#pragma once
// PNG files through libpng, for the tools, capture mode and the tests.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/MemoryLimit.h"

struct RgbaPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 (top) first
};

// Reads any PNG (every colour type and bit depth, interlaced or not) as 8-bit
// sRGB RGBA with straight alpha: grey is spread over red, green and blue,
// palettes are looked up, 16-bit samples are scaled to 8 bits, tRNS becomes
// alpha and pictures without an alpha channel are opaque. A file with a gAMA
// chunk is converted from its gamma to sRGB; a file without one is taken to
// be sRGB already. False with a one-line reason in *error when the file is
// missing, unreadable, not a PNG, damaged, when one of its chunks other than
// the picture data declares more than 8 MB, or when its pixels (width x height
// x 4 bytes) would take more than memoryLimit bytes; nothing is allocated for
// the pixels before that check. Metadata (text, times, suggested palettes) is
// skipped unread.
bool readPng(const std::string& path, RgbaPicture& picture, std::string* error,
             uint64_t memoryLimit = defaultMemoryLimit);

// Writes 8-bit RGB (channels 3) or RGBA (channels 4) rows, row 0 first, as
// an OutputFile ("-" is standard output; an existing file is replaced only
// by a complete new one; a device is written into). False with one line
// saying why.
bool writePng(const std::string& path, int32_t width, int32_t height, int channels,
              const uint8_t* rows, std::string* error);
// The same into an open stream.
bool writePngStream(std::FILE* file, int32_t width, int32_t height, int channels, const uint8_t* rows,
                    std::string* error);
