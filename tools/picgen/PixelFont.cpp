/*
 * Answers for one pixel at a time whether a line of text covers it, by mapping the pixel back to a
 * letter and a cell of that letter's grid; nothing is drawn or kept between calls.
 */
#include "tools/picgen/PixelFont.h"

namespace {

struct Letter {
    char c;
    const char* rows[7];
};

// Drawn on a 5 x 7 grid; '#' is lit.
const Letter kLetters[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
};

// Null for a character without a drawing, which is how the space in "TUNDRA WAVES" stays blank.
const Letter* find(char c) {
    for (const Letter& l : kLetters) {
        if (l.c == c) return &l;
    }
    return nullptr;
}

}  // namespace

bool pixelTextLit(const std::string& text, int32_t left, int32_t top, int32_t scale, int32_t x, int32_t y) {
    // Must precede the divisions: they round towards zero, so at scale 2 a pixel one left of the
    // text would count as column 0.
    if (x < left || y < top) return false;
    const int32_t fx = (x - left) / scale;
    const int32_t fy = (y - top) / scale;
    if (fy >= 7) return false;
    // With left 20 and scale 2, x = 45 gives fx 12: letter 2, column 0.
    const std::size_t index = static_cast<std::size_t>(fx / 6);
    const int32_t column = fx % 6;
    if (index >= text.size() || column == 5) return false;
    const Letter* letter = find(text[index]);
    return letter != nullptr && letter->rows[fy][column] == '#';
}
