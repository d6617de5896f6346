/*
 * Holds three pictures as byte code, each paired with its layer layout, instruction count and code
 * size. Further texts are drawn in layer 1 and added to layer 0, which gathers the whole lettering
 * before the closing six steps use it.
 */
#include "app/BuiltinPrograms.h"

#include <cstdint>

namespace {

// Opcodes used below.
enum : uint8_t { Fill = 0, Text = 14, Add = 20, Subtract = 21, HsvAdjust = 30, Displace = 42, BlurX = 51, BlurY = 52 };

// Text operands: layer, x, baseline y, size, weight / 4, font index, then the
// characters and a zero byte. Weight byte 200 is 800 (bold), 216 is 864.
const uint8_t voteCode[] = {
    Text, 0, 47, 59, 18, 200, 0, 'd', 'o', 'n', 't', 0,
    Text, 1, 86, 57, 59, 200, 0, 'V', 'O', 'T', 'E', 0,
    Add, 0, 1,
    Text, 1, 88, 113, 37, 200, 0, 'F', 'O', 'R', 0,
    Add, 0, 1,
    Text, 1, 170, 166, 45, 216, 0, 'U', 'S', 0,
    Add, 0, 1,
    Text, 1, 151, 160, 25, 200, 0, 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'h', 0,
    Add, 0, 1,
    Fill, 2, 255,
    Subtract, 2, 0,
    BlurX, 1, 2, 3,
    BlurY, 2, 1, 3,
    Displace, 1, 2, 0, 0, 2,
    HsvAdjust, 0, 1, 2, 171, 255, 165,
};

// One text goes straight into layer 0 and needs no Add. It takes 19 bytes (opcode, six operands,
// eleven characters, zero) and the six closing steps take 27, 46 in all.
const uint8_t loveCode[] = {
    Text, 0, 127, 125, 18, 200, 0, 'w', 'e', ' ', 'l', 'o', 'v', 'e', ' ', 'y', 'o', 'u', 0,
    Fill, 2, 255,
    Subtract, 2, 0,
    BlurX, 1, 2, 3,
    BlurY, 2, 1, 3,
    Displace, 1, 2, 0, 0, 2,
    HsvAdjust, 0, 1, 2, 178, 255, 165,
};

const uint8_t creditsCode[] = {
    Text, 0, 72, 31, 18, 200, 0, 's', 'o', 'u', 'n', 'd', ':', 0,
    Text, 1, 84, 76, 49, 200, 0, 'K', 'O', 'L', 'B', 'A', 'T', 0,
    Add, 0, 1,
    Text, 1, 98, 184, 25, 200, 0, 's', 't', 'u', 'f', 'f', ':', 0,
    Add, 0, 1,
    Text, 1, 68, 241, 37, 216, 0, 'V', 'E', 'S', 'K', 'A', 'N', 'O', 0,
    Add, 0, 1,
    Text, 1, 102, 205, 18, 200, 0, '.', '.', '.', 0,
    Add, 0, 1,
    Text, 1, 209, 205, 18, 200, 0, '.', '.', '.', 0,
    Add, 0, 1,
    Text, 1, 182, 31, 18, 200, 0, '.', '.', '.', 0,
    Add, 0, 1,
    Fill, 2, 255,
    Subtract, 2, 0,
    BlurX, 1, 2, 3,
    BlurY, 2, 1, 3,
    Displace, 1, 2, 0, 0, 2,
    HsvAdjust, 0, 1, 2, 178, 255, 165,
};

// Instructions differ in length, so a lost or extra byte would shift the reading of all that
// follow. Editing a text changes these totals too.
static_assert(sizeof voteCode == 104 && sizeof loveCode == 46 && sizeof creditsCode == 135);

}  // namespace

// The number before the code is its instruction count and must follow any edit: here 5 Text, 4 Add
// and 6 closing steps make 15.
const TextureProgram voteProgram = {256, 256, 3, 0, 1, 2, -1, 15, voteCode, sizeof voteCode};
const TextureProgram loveProgram = {256, 256, 3, 0, 1, 2, -1, 7, loveCode, sizeof loveCode};
const TextureProgram creditsProgram = {256, 256, 3, 0, 1, 2, -1, 19, creditsCode, sizeof creditsCode};
