#pragma once
// Writes PNG files of any colour type and bit depth through libpng's own
// writer, for tests of the reader.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PngRecipe {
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
inline std::vector<std::vector<png_byte>> packRows(const PngRecipe& recipe) {
    const int perPixel = channels(recipe.colourType);
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(recipe.height));
    for (int y = 0; y < recipe.height; ++y) {
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        row.assign((static_cast<size_t>(recipe.width) * perPixel * recipe.bitDepth + 7) / 8, 0);
        for (int i = 0; i < recipe.width * perPixel; ++i) {
            const uint16_t v = recipe.samples[static_cast<size_t>(y * recipe.width * perPixel + i)];
            if (recipe.bitDepth == 16) {
                row[static_cast<size_t>(2 * i)] = static_cast<png_byte>(v >> 8);
                row[static_cast<size_t>(2 * i + 1)] = static_cast<png_byte>(v);
            } else {
                const int bit = i * recipe.bitDepth;
                row[static_cast<size_t>(bit / 8)] |= static_cast<png_byte>(v << (8 - recipe.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

// No objects with destructors here: libpng's errors longjmp back to it.
inline bool write(png_structp png, png_infop info, std::FILE* file, const PngRecipe& recipe, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width), static_cast<png_uint_32>(recipe.height), recipe.bitDepth,
                 recipe.colourType, recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!recipe.palette.empty())
        png_set_PLTE(png, info, recipe.palette.data(), static_cast<int>(recipe.palette.size()));
    if (!recipe.paletteAlpha.empty())
        png_set_tRNS(png, info, recipe.paletteAlpha.data(), static_cast<int>(recipe.paletteAlpha.size()), nullptr);
    if (recipe.transparentColour) png_set_tRNS(png, info, nullptr, 0, &recipe.transparent);
    if (recipe.gamma != 0.0) png_set_gAMA(png, info, recipe.gamma);
    if (recipe.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace pngwriting

inline bool writeRecipePng(const std::string& path, const PngRecipe& recipe) {
    std::vector<std::vector<png_byte>> rows = pngwriting::packRows(recipe);
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = pngwriting::write(png, info, file, recipe, rowPointers.data());
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}
