#pragma once
// A picture of a text, sized to it: white glyphs whose alpha is their
// coverage, drawn through the generator's fonts (FontFiles.h, the same on
// every machine), each line centred, with a margin of its own. For titles a
// show places, sizes and tints like any picture.
#include <cstdint>
#include <string>

#include "image/PixelImage.h"

// Bounds a request is checked against before anything is drawn.
constexpr int32_t kMaxTextPictureBytes = 1024;
constexpr int32_t kMaxTextPictureLines = 64;
constexpr int32_t kMinTextPictureSize = 4;
constexpr int32_t kMaxTextPictureSize = 512;
constexpr int32_t kMaxTextPictureSide = 4096;  // the largest texture velta makes
constexpr int32_t kTextPictureDefaultSize = 64;
constexpr int32_t kTextPictureDefaultWeight = 400;

struct TextPictureRequest {
    std::string text;  // Windows-1252 bytes (TextBytes.h); a '\n' starts a new line
    int32_t font = 0;  // a font number of the generator's (FontFiles.h)
    int32_t size = kTextPictureDefaultSize;  // the em, pixels
    int32_t weight = kTextPictureDefaultWeight;  // 1..1000; bold from 600 where the face has it
};

// The request's own bounds (length, lines, size, weight, font), without
// drawing: "" when it is within them, else the reason.
std::string checkTextPicture(const TextPictureRequest& request);

// The picture's size for the request: glyphs are measured, not drawn. False
// with the reason when the request is out of bounds or the picture would be
// larger than kMaxTextPictureSide on a side.
bool measureTextPicture(const TextPictureRequest& request, int32_t& width, int32_t& height, std::string& error);

// Measures, checks the picture's bytes against `memoryLimit`, then draws it.
bool makeTextPicture(const TextPictureRequest& request, uint64_t memoryLimit, PixelImage& image, std::string& error);
