#pragma once
// PNG files through libpng, for the tools, capture mode and the tests.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct RgbaPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 (top) first
};

// Reads any PNG as 8-bit RGBA. False with a reason in *error when the file is
// missing, unreadable or not a PNG.
bool readPng(const std::string& path, RgbaPicture& picture, std::string* error);

// Writes 8-bit RGB (channels 3) or RGBA (channels 4) rows, row 0 first, as
// an OutputFile ("-" is standard output; an existing file is replaced only
// by a complete new one; a device is written into). False with one line
// saying why.
bool writePng(const std::string& path, int32_t width, int32_t height, int channels,
              const uint8_t* rows, std::string* error);
// The same into an open stream.
bool writePngStream(std::FILE* file, int32_t width, int32_t height, int channels, const uint8_t* rows,
                    std::string* error);
