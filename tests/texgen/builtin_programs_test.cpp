// The built-in texture programs are assembled at build time from
// programs/*.vtx; these are the programs' bytes as the show has always had
// them (written out by hand from the instruction tables), byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "programs/BuiltinPrograms.h"

namespace {

// Opcodes used below.
enum : uint8_t { Fill = 0, Text = 14, Add = 20, Subtract = 21, HsvAdjust = 30, Displace = 42, BlurX = 51, BlurY = 52 };

// Text operands: layer, x, baseline y, size, weight / 4, font index, then the
// characters and a zero byte. Weight byte 200 is 800 (bold), 216 is 864.
const uint8_t voteToday[] = {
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

const uint8_t loveToday[] = {
    Text, 0, 127, 125, 18, 200, 0, 'w', 'e', ' ', 'l', 'o', 'v', 'e', ' ', 'y', 'o', 'u', 0,
    Fill, 2, 255,
    Subtract, 2, 0,
    BlurX, 1, 2, 3,
    BlurY, 2, 1, 3,
    Displace, 1, 2, 0, 0, 2,
    HsvAdjust, 0, 1, 2, 178, 255, 165,
};

const uint8_t creditsToday[] = {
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

struct Today {
    const char* name;
    const TextureProgram* built;
    const uint8_t* code;
    size_t codeSize;
    int32_t opCount;
};

TEST(BuiltinPrograms, AssembledFromTheirTextsAreTodaysBytes) {
    const Today programs[] = {
        {"vote", &voteProgram, voteToday, sizeof voteToday, 15},
        {"love", &loveProgram, loveToday, sizeof loveToday, 7},
        {"credits", &creditsProgram, creditsToday, sizeof creditsToday, 19},
    };
    EXPECT_EQ(sizeof voteToday, 104u);
    EXPECT_EQ(sizeof loveToday, 46u);
    EXPECT_EQ(sizeof creditsToday, 135u);
    for (const Today& today : programs) {
        SCOPED_TRACE(today.name);
        const TextureProgram& p = *today.built;
        // 256 x 256, three layers as red 0, green 1, blue 2, no alpha.
        EXPECT_EQ(p.width, 256);
        EXPECT_EQ(p.height, 256);
        EXPECT_EQ(p.layerCount, 3);
        EXPECT_EQ(p.redLayer, 0);
        EXPECT_EQ(p.greenLayer, 1);
        EXPECT_EQ(p.blueLayer, 2);
        EXPECT_EQ(p.alphaLayer, -1);
        EXPECT_EQ(p.opCount, today.opCount);
        EXPECT_EQ(std::vector<uint8_t>(p.code, p.code + p.codeSize),
                  std::vector<uint8_t>(today.code, today.code + today.codeSize));
    }
}

}  // namespace
