// The generator machine: operand conversions, framing, runs and packing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/texgen/LayerTesting.h"
#include "texgen/GenLayerPool.h"
#include "texgen/GenMath.h"
#include "texgen/Interpreter.h"
#include "texgen/Packing.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ShortRandom.h"

namespace {

// Hand-written byte code goes through the interpreter and the program runner, and finished layers
// through the packing; exact values, instruction lengths and pixel words are expected back. The
// runner creates or keeps the pool's layers and runs the instructions into them; packing is a
// separate, later call. programOf builds the square program several cases share and borrows the
// code, so the vector must outlive the program, which a temporary does only within the full
// expression that uses it.
TextureProgram programOf(const std::vector<uint8_t>& code, int32_t opCount, int32_t size = 4, int32_t layers = 3,
                         int32_t alpha = -1) {
    return TextureProgram{size, size, layers, 0, 1, 2, alpha, opCount, code.data(), code.size()};
}

TEST(TexgenShortRandom, FirstValuesAfterSeedZero) {
    ShortRandom random;
    random.seed(0);
    // The values fit r = (15625 * r + 1) mod 32768 from r = 0: 1, then 15626, then 244156251 mod
    // 32768 = 1883.
    for (int32_t expected : {1, 15626, 1883, 28980, 24277}) EXPECT_EQ(random.next(), expected);
}

TEST(TexgenShortRandom, EverySeedStaysInFifteenBits) {
    // The lowest int is written as a difference because 2147483648 does not fit an int, and a
    // wider type in the list would break its type deduction.
    for (int32_t seed : {-2147483647 - 1, -1, 0, 255, 32767, 2147483647}) {
        ShortRandom random;
        random.seed(seed);
        for (int i = 0; i < 1000; ++i) {
            const int32_t r = random.next();
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 32767);
        }
    }
}

TEST(TexgenOperand, FractionByteFullIsExactlyOne) {
    EXPECT_EQ(genmath::fraction(255), 1.0f);
    EXPECT_EQ(genmath::fraction(0), 0.0f);
    EXPECT_EQ(static_cast<float>(255) * genmath::angleDegreesPerByte, 180.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(255) * genmath::inv4080, 1.0f / 16.0f);
}

TEST(TexgenInterpreter, StreamExampleFillsSkipsAndFills) {
    // Split by instruction: 0 0 128 fills layer 0 with 128/255, 16 is an instruction of one byte,
    // and 0 2 255 fills layer 2 with 1.
    const std::vector<uint8_t> code = {0, 0, 128, 16, 0, 2, 255};
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    ASSERT_TRUE(runner.run(programOf(code, 3)));
    EXPECT_EQ(pool.layers[0]->data[5], 128 * genmath::inv255);
    EXPECT_EQ(pool.layers[1]->data[5], 0.0f);  // new layers start at 0
    EXPECT_EQ(pool.layers[2]->data[15], 1.0f);
}

TEST(TexgenInterpreter, ExecuteReturnsTheNextInstruction) {
    const std::vector<uint8_t> code = {0, 0, 128, 16, 0, 2, 255};
    GenLayer a(2, 2), b(2, 2), c(2, 2);
    // A layer operand is one byte, hence 256 entries; those past the third are null, so the code
    // may name only layers 0 to 2.
    GenLayer* layers[256] = {&a, &b, &c};
    const uint8_t* p = executeInstruction(code.data(), layers);
    EXPECT_EQ(p, code.data() + 3);
    p = executeInstruction(p, layers);
    EXPECT_EQ(p, code.data() + 4);
    p = executeInstruction(p, layers);
    EXPECT_EQ(p, code.data() + 7);
}

TEST(TexgenInterpreter, TextLengthCountsItsString) {
    const std::vector<uint8_t> empty = {14, 0, 1, 2, 3, 4, 0, 0};
    // Seven bytes come before the string, so the length is 7 + 4 characters + 1 zero byte = 12;
    // the empty string gives 7 + 0 + 1 = 8.
    const std::vector<uint8_t> dont = {14, 0, 47, 59, 18, 200, 0, 'd', 'o', 'n', 't', 0};
    EXPECT_EQ(instructionLength(empty.data(), empty.size()), 8u);
    EXPECT_EQ(instructionLength(dont.data(), dont.size()), 12u);
    EXPECT_EQ(instructionLength(dont.data(), dont.size() - 1), 0u);  // zero byte outside
    GenLayer layer(4, 4);
    GenLayer* layers[256] = {&layer};
    EXPECT_EQ(executeInstruction(dont.data(), layers), dont.data() + 12);
}

TEST(TexgenInterpreter, EveryOpcodeOutsideTheTableIsOneByte) {
    for (int op : {1, 9, 16, 19, 28, 29, 33, 39, 43, 49, 55, 255}) {
        const uint8_t byte = static_cast<uint8_t>(op);
        EXPECT_EQ(instructionLength(&byte, 1), 1u) << op;
    }
}

TEST(TexgenProgramRunner, ZeroInstructionsOnlyCreateLayers) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    ASSERT_TRUE(runner.run(programOf({}, 0, 8, 5)));
    EXPECT_EQ(pool.count, 5);
    EXPECT_EQ(pool.width, 8);
    EXPECT_EQ(pool.layers[4]->width, 8);
    EXPECT_EQ(pool.layers[5], nullptr);
}

TEST(TexgenProgramRunner, SameSizeKeepsLayersAndNewSizeReplacesThem) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    const std::vector<uint8_t> fill = {0, 1, 255};
    ASSERT_TRUE(runner.run(programOf(fill, 1, 4, 3)));
    // The size stays 4 while the count grows from 3 to 4, so the filled layer must keep its
    // values. The run after it changes the size and must start from zeros.
    ASSERT_TRUE(runner.run(programOf({}, 0, 4, 4)));
    EXPECT_EQ(pool.count, 4);
    EXPECT_EQ(pool.layers[1]->data[0], 1.0f);  // survived
    ASSERT_TRUE(runner.run(programOf({}, 0, 8, 3)));
    EXPECT_EQ(pool.count, 3);
    EXPECT_EQ(pool.layers[1]->width, 8);
    EXPECT_EQ(pool.layers[1]->data[0], 0.0f);
}

struct PackCase {
    float value;
    uint8_t expected;
};

TEST(TexgenPacking, TruncatesThenClamps) {
    const float inf = std::numeric_limits<float>::infinity();
    // The value is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives
    // 254.745 and so 254. NaN must come out as 0.
    const PackCase cases[] = {{1.0f, 255},   {0.999f, 254}, {1.5f, 255}, {-0.2f, 0},  {0.0f, 0},
                              {0.5f, 127},   {-0.0f, 0},    {1e30f, 255}, {-1e30f, 0}, {inf, 255},
                              {-inf, 0},     {std::nanf(""), 0}, {1.0f / 255.0f, 1}, {0.003f, 0}};
    for (const PackCase& c : cases) EXPECT_EQ(packChannel(c.value), c.expected) << c.value;
}

TEST(TexgenPacking, ChannelsGoToTheirBits) {
    auto blue = makeConstant(2, 2, 1.0f), green = makeConstant(2, 2, 0.5f), red = makeConstant(2, 2, 0.25f),
         alpha = makeConstant(2, 2, 0.75f);
    PixelImage image;
    ASSERT_TRUE(packRgb(*blue, *green, *red, image));
    // Blue is the low byte and red the third: 0.25 * 255 = 63.75 gives 3F, 0.5 gives 7F and 1
    // gives FF. Without an alpha layer the top byte is 0.
    EXPECT_EQ(image.pixels[3], 0x003F7FFFu);
    ASSERT_TRUE(packRgba(*blue, *green, *red, *alpha, image));
    EXPECT_EQ(image.pixels[3], 0xBF3F7FFFu);
}

TEST(TexgenPacking, WideLayerFillsEveryColumnOfEveryRow) {
    // The value changes with each step in x and in y, so a skipped column or a wrong row length
    // shows up in the pixels.
    auto value = [](int32_t x, int32_t y) { return static_cast<float>((x + y) % 256) / 255.0f; };
    auto a = makeLayer(512, 256, value), b = makeLayer(512, 256, value), c = makeLayer(512, 256, value),
         d = makeLayer(512, 256, value);
    PixelImage rgb, rgba;
    ASSERT_TRUE(packRgb(*a, *b, *c, rgb));
    ASSERT_TRUE(packRgba(*a, *b, *c, *d, rgba));
    ASSERT_EQ(rgb.width, 512);
    ASSERT_EQ(rgba.height, 256);
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 512; ++x) {
            const uint32_t byte = packChannel(value(x, y));
            ASSERT_EQ(rgb.pixels[x + y * 512], byte * 0x010101u) << x << "," << y;
            ASSERT_EQ(rgba.pixels[x + y * 512], byte * 0x01010101u) << x << "," << y;
        }
    }
}

TEST(TexgenPacking, MismatchedSizesLeaveTheImage) {
    auto small = makeConstant(2, 2, 1.0f), wide = makeConstant(4, 2, 1.0f);
    PixelImage image;
    image.allocate(1, 1);
    // The image starts with a size and a pixel of its own, so a refusal that had already allocated
    // or written would be noticed.
    image.pixels[0] = 0x12345678u;
    EXPECT_FALSE(packRgb(*small, *small, *wide, image));
    EXPECT_FALSE(packRgba(*small, *small, *small, *wide, image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.pixels[0], 0x12345678u);
}

TEST(TexgenPacking, RunnerPacksNonFiniteValuesDefined) {
    // Cells with gain byte 255 divides by zero: infinite everywhere but on
    // its points (NaN there). Packing must still give defined bytes.
    const std::vector<uint8_t> code = {11, 0, 7, 3, 255, 0, 1, 255, 0, 2, 0};
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    const TextureProgram program = programOf(code, 3, 16);
    ASSERT_TRUE(runner.run(program));
    ASSERT_TRUE(runner.pack(program));
    int nans = 0;
    for (int32_t i = 0; i < 256; ++i) {
        const float v = pool.layers[0]->data[i];
        ASSERT_FALSE(std::isfinite(v));
        nans += std::isnan(v) ? 1 : 0;
        // Layer 0 is packed as red, bits 16 to 23, and with alpha layer -1 the byte above is 0, so
        // the shift alone leaves red.
        EXPECT_EQ(runner.image->pixels[i] >> 16, std::isnan(v) ? 0u : 255u);
    }
    EXPECT_GE(nans, 1);
}

}  // namespace
