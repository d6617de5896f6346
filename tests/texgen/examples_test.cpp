// The example programs in examples/: each assembles, lists back to the same
// bytes, runs, and draws the picture its comments describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/support/TestPaths.h"
#include "texgen/Assembler.h"
#include "texgen/Disassembler.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramLoader.h"
#include "texgen/ProgramRunner.h"
#include "texgen/ProgramValidator.h"

namespace {

struct Rgba {
    int r, g, b, a;
    int sum() const { return r + g + b; }
};

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    Rgba at(int32_t x, int32_t y) const {
        const uint32_t p = pixels[static_cast<size_t>(x + y * width)];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255),
                static_cast<int>(p >> 24)};
    }
};

bool near(int actual, int expected) { return std::abs(actual - expected) <= 1; }

void checkChecker(const Picture& p) {
    ASSERT_EQ(p.width, 128);
    int light = 0;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const Rgba c = p.at(x, y);
            const bool shouldBeLight = ((x / 16) + (y / 16)) % 2 == 0;  // the top left cell is light
            const Rgba want = shouldBeLight ? Rgba{242, 217, 102, 0} : Rgba{26, 38, 115, 0};
            ASSERT_TRUE(near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b))
                << x << "," << y << ": " << c.r << " " << c.g << " " << c.b;
            light += shouldBeLight;
        }
    EXPECT_EQ(light, 128 * 128 / 2);
}

void checkSun(const Picture& p) {
    ASSERT_EQ(p.width, 256);
    // The middle is white-yellow (red and green clamped), the corners the sky.
    const Rgba middle = p.at(128, 128);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.g, 255);
    EXPECT_GT(middle.b, 50);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}}) {
        const Rgba c = p.at(x, y);
        EXPECT_TRUE(near(c.r, 30) && c.g == 0 && c.b == 0) << x << "," << y;
    }
    // The disc is solid out to about 40 pixels, then the glow fades outwards
    // and stays orange (more red than green, more green than blue); the
    // picture is symmetric about the real centre 127.5.
    EXPECT_EQ(p.at(128 + 38, 128).r, 255);
    EXPECT_LT(p.at(128 + 48, 128).r, 255);
    EXPECT_GT(p.at(128 + 70, 128).r, 60);  // the glow
    EXPECT_LT(p.at(128 + 120, 128).r, 40);
    for (int32_t d = 0; d < 127; ++d) {
        const Rgba c = p.at(128 + d, 128), next = p.at(129 + d, 128);
        EXPECT_GE(c.sum(), next.sum()) << d;
        EXPECT_EQ(c.sum(), p.at(127 - d, 128).sum()) << d;
        EXPECT_EQ(c.sum(), p.at(128, 127 - d).sum()) << d;
        if (d > 60) {
            EXPECT_TRUE(c.r >= c.g && c.g >= c.b) << d;
        }
    }
}

void checkMarble(const Picture& p) {
    ASSERT_EQ(p.width, 256);
    int light = 0, dark = 0;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const Rgba c = p.at(x, y);
            if (c.sum() > 3 * 180) {
                ++light;
                EXPECT_TRUE(c.g >= c.r && c.r >= c.b) << x << "," << y;
            }
            if (c.sum() < 3 * 60) ++dark;
        }
    const int total = p.width * p.height;
    EXPECT_GT(light, total * 6 / 10);  // mostly stone
    EXPECT_GT(dark, total / 100);      // with veins
    EXPECT_LT(dark, total / 5);
    // Seamless: across the wrap the picture changes no more than between neighbours.
    auto columnStep = [&](int32_t a, int32_t b) {
        long change = 0;
        for (int32_t y = 0; y < p.height; ++y) change += std::abs(p.at(a, y).sum() - p.at(b, y).sum());
        return change;
    };
    auto rowStep = [&](int32_t a, int32_t b) {
        long change = 0;
        for (int32_t x = 0; x < p.width; ++x) change += std::abs(p.at(x, a).sum() - p.at(x, b).sum());
        return change;
    };
    long inside = 0, insideRows = 0;
    for (int32_t i = 0; i < 255; ++i) {
        inside = std::max(inside, columnStep(i, i + 1));
        insideRows = std::max(insideRows, rowStep(i, i + 1));
    }
    EXPECT_LE(columnStep(255, 0), inside);
    EXPECT_LE(rowStep(255, 0), insideRows);
}

void checkTitle(const Picture& p) {
    ASSERT_EQ(p.width, 256);
    ASSERT_EQ(p.height, 128);
    // Grey (one layer in all three colours); transparent far from the text.
    int32_t textRight = -1, textBottom = -1, shadowRight = -1, shadowBottom = -1;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            const Rgba c = p.at(x, y);
            ASSERT_TRUE(c.r == c.g && c.g == c.b);
            if (c.r == 255) {
                EXPECT_EQ(c.a, 255);  // the letters are opaque white
                textRight = std::max(textRight, x);
                textBottom = std::max(textBottom, y);
            }
            if (c.r == 0 && c.a > 0) {
                EXPECT_LE(c.a, 191);  // the shadow is at most 3/4 opaque
                shadowRight = std::max(shadowRight, x);
                shadowBottom = std::max(shadowBottom, y);
            }
        }
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 127}, {255, 127}}) EXPECT_EQ(p.at(x, y).a, 0);
    ASSERT_GE(textRight, 0);
    ASSERT_GE(shadowRight, 0);
    // The shadow reaches 5 pixels (the shift) plus up to 3 (the blur) past
    // the letters, and one more where the shift is not whole (down: 4.98).
    EXPECT_GE(shadowRight - textRight, 5);
    EXPECT_LE(shadowRight - textRight, 9);
    EXPECT_GE(shadowBottom - textBottom, 5);
    EXPECT_LE(shadowBottom - textBottom, 9);
}

const std::map<std::string, std::function<void(const Picture&)>> checks = {
    {"checker.vtx", checkChecker},
    {"sun.vtx", checkSun},
    {"marble.vtx", checkMarble},
    {"title.vtx", checkTitle},
};

TEST(TexgenExamples, EveryExampleAssemblesRunsAndDrawsItsPicture) {
    namespace fs = std::filesystem;
    int examples = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir() + "/examples")) {
        if (entry.path().extension() != ".vtx") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++examples;
        ProgramFile file;
        std::string error;
        ASSERT_TRUE(loadProgram(entry.path().string(), file, &error)) << error;
        const TextureProgram program = file.program();
        ASSERT_TRUE(validateProgram(program).ok());

        ProgramFile again;
        AssemblyError fault;
        ASSERT_TRUE(assembleProgram(disassembleProgram(program), again, &fault)) << fault.message;
        EXPECT_EQ(encodeProgramFile(again.program()), encodeProgramFile(program));

        GenLayerPool pool;
        ProgramRunner runner(&pool);
        ASSERT_TRUE(runner.run(program));
        ASSERT_TRUE(runner.pack(program));
        Picture picture;
        picture.width = runner.image->width;
        picture.height = runner.image->height;
        picture.pixels.assign(runner.image->pixels, runner.image->pixels + picture.width * picture.height);
        const auto check = checks.find(name);
        ASSERT_NE(check, checks.end()) << "no check for this example";
        check->second(picture);
    }
    EXPECT_EQ(examples, static_cast<int>(checks.size()));
}

}  // namespace
