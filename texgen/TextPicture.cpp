/*
 * Draws a text into a picture just large enough for it, in two passes over the same glyphs.
 * checkedLayout refuses a request out of bounds, then layOut walks the lines to find their extents
 * and the picture's size; makeTextPicture walks them again to plot the coverage. Both passes go
 * through eachGlyph, so a glyph is drawn at the pen position it was measured at. The Layout
 * carries the extents from the first pass to the second, and the image is allocated only after the
 * side and memory limits have passed.
 */
#include "texgen/TextPicture.h"

#include <algorithm>
#include <vector>

#include "image/MemoryLimit.h"
#include "texgen/FontFiles.h"
#include "texgen/GlyphRasterizer.h"
#include "texgen/TextOp.h"

namespace {

// Where each line's glyphs fall, relative to its pen start on its baseline.
struct LineExtent {
    size_t begin = 0, end = 0;  // bytes of the text
    // Both start at 0 and only grow outwards, so left <= 0 <= right and the pen's start lies
    // within the extent.
    int32_t left = 0, right = 0;  // ink and advance together, x
};

struct Layout {
    std::vector<LineExtent> lines;
    int32_t ascent = 0, descent = 0;  // above and below the baseline, over all glyphs
    int32_t pitch = 0;                // baseline to baseline
    int32_t margin = 0;
    int64_t width = 0, height = 0;
};

// Every glyph of a line in turn: (byte, pen x, glyph or null when it has none).
template <class Visit>
void eachGlyph(const TextPictureRequest& request, const LineExtent& line, Visit visit) {
    const char* face = fontFaceName(request.font);
    int32_t pen = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
        // Lives for one turn of the loop, so `visit` must not keep the pointer.
        GlyphBitmap glyph;
        // The cast keeps bytes from 0x80 up positive where char is signed.
        const bool drawn = loadGlyph(face, static_cast<uint8_t>(request.text[i]), request.size, request.weight, glyph);
        visit(pen, drawn ? &glyph : nullptr);
        // As the text operation moves a pen that a glyph did not move.
        pen += drawn && glyph.cellIncX > 0 ? glyph.cellIncX : request.size / 2;
    }
}

void layOut(const TextPictureRequest& request, Layout& layout) {
    size_t begin = 0;
    for (;;) {
        // Without a further '\n' the line runs to the end of the text. A '\n' at the very end
        // starts one more, empty line: "a\n" gives the byte ranges [0, 1) and [2, 2).
        const size_t end = std::min(request.text.find('\n', begin), request.text.size());
        layout.lines.push_back({begin, end, 0, 0});
        if (end == request.text.size()) break;
        begin = end + 1;
    }
    for (LineExtent& line : layout.lines) {
        int32_t advance = 0;
        eachGlyph(request, line, [&](int32_t pen, const GlyphBitmap* glyph) {
            // A glyph without rows, or a byte without a glyph, moves the pen but adds no ink.
            if (glyph && glyph->boxHeight > 0) {
                line.left = std::min(line.left, pen + glyph->originX);
                line.right = std::max(line.right, pen + glyph->originX + static_cast<int32_t>(glyph->boxWidth));
                layout.ascent = std::max(layout.ascent, glyph->originY);
                layout.descent = std::max(layout.descent, static_cast<int32_t>(glyph->boxHeight) - glyph->originY);
            }
            // The same step eachGlyph takes, so after the last byte this is where the pen ends;
            // the two must change together. Blanks at the end of a line therefore count towards
            // its width.
            advance = pen + (glyph && glyph->cellIncX > 0 ? glyph->cellIncX : request.size / 2);
        });
        line.right = std::max(line.right, advance);
    }
    // At size 64 the pitch is at least 64 + 16 = 80, and more when the tallest ascent and deepest
    // descent together need it, so the glyphs of neighbouring lines do not overlap.
    layout.pitch = std::max(layout.ascent + layout.descent, request.size + request.size / 4);
    // Size 64 gives a margin of 8; size 4 would give 0 and gets the minimum of 2.
    layout.margin = std::max(2, request.size / 8);
    int64_t widest = 0;
    for (const LineExtent& line : layout.lines) widest = std::max<int64_t>(widest, line.right - line.left);
    layout.width = widest + 2 * layout.margin;
    // With ascent 50, descent 14, pitch 80 and margin 8, two lines take 64 + 80 + 16 = 160 pixels.
    layout.height = layout.ascent + layout.descent + static_cast<int64_t>(layout.lines.size() - 1) * layout.pitch +
                    2 * layout.margin;
}

}  // namespace

std::string checkTextPicture(const TextPictureRequest& request) {
    if (request.text.empty()) return "the text is empty";
    if (request.text.size() > static_cast<size_t>(kMaxTextPictureBytes))
        return "the text is longer than " + std::to_string(kMaxTextPictureBytes) + " bytes";
    // There is one line more than there are '\n' bytes: 63 of them make the 64 lines allowed, 64
    // are refused.
    if (std::count(request.text.begin(), request.text.end(), '\n') >= kMaxTextPictureLines)
        return "the text has more than " + std::to_string(kMaxTextPictureLines) + " lines";
    if (request.size < kMinTextPictureSize || request.size > kMaxTextPictureSize)
        return "size: a whole number of pixels from " + std::to_string(kMinTextPictureSize) + " to " +
               std::to_string(kMaxTextPictureSize);
    if (request.weight < 1 || request.weight > 1000) return "weight: a whole number from 1 to 1000 (400 normal, 700 bold)";
    if (request.font < 0 || request.font >= fontTableSize)
        return "font: a font number from 0 to " + std::to_string(fontTableSize - 1);
    return "";
}

namespace {

// The sides are compared while still 64-bit; once this returns true, the callers can narrow them
// to int32_t without loss.
bool checkedLayout(const TextPictureRequest& request, Layout& layout, std::string& error) {
    error = checkTextPicture(request);
    if (!error.empty()) return false;
    layOut(request, layout);
    if (layout.width > kMaxTextPictureSide || layout.height > kMaxTextPictureSide) {
        error = "the text makes a picture of " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                " pixels, over the largest texture of " + std::to_string(kMaxTextPictureSide) + " x " +
                std::to_string(kMaxTextPictureSide);
        return false;
    }
    return true;
}

}  // namespace

// On failure width and height keep the values they had.
bool measureTextPicture(const TextPictureRequest& request, int32_t& width, int32_t& height, std::string& error) {
    Layout layout;
    if (!checkedLayout(request, layout, error)) return false;
    width = static_cast<int32_t>(layout.width);
    height = static_cast<int32_t>(layout.height);
    return true;
}

bool makeTextPicture(const TextPictureRequest& request, uint64_t memoryLimit, PixelImage& image, std::string& error) {
    Layout layout;
    if (!checkedLayout(request, layout, error)) return false;
    const int32_t width = static_cast<int32_t>(layout.width), height = static_cast<int32_t>(layout.height);
    // Four bytes a pixel, so the side check has already bounded this to 4096 * 4096 * 4, or 64
    // MiB.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    if (bytes > memoryLimit) {
        error = overMemoryLimit("the text picture", bytes, memoryLimit);
        return false;
    }
    image.allocate(width, height);
    // White everywhere, so that filtering at a glyph's edge never pulls in
    // a dark colour; the coverage is the alpha alone.
    std::fill(image.pixels, image.pixels + static_cast<size_t>(width) * height, composePixel(255, 255, 255, 0));
    int64_t widest = 0;
    for (const LineExtent& line : layout.lines) widest = std::max<int64_t>(widest, line.right - line.left);
    for (size_t n = 0; n < layout.lines.size(); ++n) {
        // With a widest line of 100, a margin of 8 and this line reaching from -2 to 58, startX is
        // 8 + 20 + 2 = 30, which puts the line's left edge at 28.
        const LineExtent& line = layout.lines[n];
        // Centred: the line's own extent in the middle of the widest.
        const int64_t startX = layout.margin + (widest - (line.right - line.left)) / 2 - line.left;
        const int64_t baseline = layout.margin + layout.ascent + static_cast<int64_t>(n) * layout.pitch;
        eachGlyph(request, line, [&](int32_t pen, const GlyphBitmap* glyph) {
            if (!glyph) return;
            const int64_t left = startX + pen + glyph->originX;
            const int64_t top = baseline - glyph->originY;
            for (uint32_t row = 0; row < glyph->boxHeight; ++row) {
                const int64_t y = top + row;
                if (y < 0 || y >= height) continue;
                const uint8_t* bytesOfRow = glyph->coverage + static_cast<size_t>(row) * glyph->stride;
                for (uint32_t i = 0; i < glyph->boxWidth; ++i) {
                    const int64_t x = left + i;
                    if (x < 0 || x >= width) continue;
                    // Coverage is capped at 64 and spread over 0 to 255: 32 gives 127, 64 gives
                    // 255.
                    const uint32_t coverage = std::min<uint32_t>(bytesOfRow[i], 64u) * 255u / 64u;
                    uint32_t& pixel = image.pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
                    // Glyphs that overlap keep the larger coverage.
                    if (coverage > (pixel >> 24)) pixel = composePixel(255, 255, 255, coverage);
                }
            }
        });
    }
    return true;
}
