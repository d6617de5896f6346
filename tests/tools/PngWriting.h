#pragma once
// Writes PNG files of any colour type and bit depth through libpng's own
// writer, for tests of the reader.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngSpec {
    int colourType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    int width = 1;
    int height = 1;
    std::vector<uint16_t> samples;         // every channel of every pixel, row 0 first
    std::vector<png_color> palette;        // PLTE, for palette pictures
    std::vector<uint8_t> paletteAlpha;     // tRNS of a palette picture
    bool transparentColour = false;        // tRNS of a grey or RGB picture: this colour
    png_color_16 transparent = {};
    double gamma = 0.0;                    // gAMA when not 0
    bool srgb = false;                     // an sRGB chunk
    bool interlaced = false;               // Adam7
};

namespace pngwriting {

inline int channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // grey, palette index
    }
}

// Samples packed into PNG rows: below 8 bits the first pixel in the high
// bits, 16 bits big-endian.
inline std::vector<std::vector<png_byte>> packRows(const PngSpec& spec) {
    const int perPixel = channels(spec.colourType);
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y) {
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        row.assign((static_cast<size_t>(spec.width) * perPixel * spec.bitDepth + 7) / 8, 0);
        for (int i = 0; i < spec.width * perPixel; ++i) {
            const uint16_t v = spec.samples[static_cast<size_t>(y * spec.width * perPixel + i)];
            if (spec.bitDepth == 16) {
                row[static_cast<size_t>(2 * i)] = static_cast<png_byte>(v >> 8);
                row[static_cast<size_t>(2 * i + 1)] = static_cast<png_byte>(v);
            } else {
                const int bit = i * spec.bitDepth;
                row[static_cast<size_t>(bit / 8)] |= static_cast<png_byte>(v << (8 - spec.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

// No objects with destructors here: libpng's errors longjmp back to it.
inline bool write(png_structp png, png_infop info, std::FILE* file, const PngSpec& spec, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
                 spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    if (spec.transparentColour) png_set_tRNS(png, info, nullptr, 0, &spec.transparent);
    if (spec.gamma != 0.0) png_set_gAMA(png, info, spec.gamma);
    if (spec.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace pngwriting

inline bool writeSpecPng(const std::string& path, const PngSpec& spec) {
    std::vector<std::vector<png_byte>> rows = pngwriting::packRows(spec);
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = pngwriting::write(png, info, file, spec, rowPointers.data());
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}
