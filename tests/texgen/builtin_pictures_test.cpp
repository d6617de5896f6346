// The three built-in programs render to their stored pictures. The generator
// arithmetic is exact; the tolerance of 2 per channel allows only for small
// differences in FreeType's hinting and anti-aliasing between builds. On a
// mismatch the actual picture and a side-by-side comparison are written to
// the build tree's test-output folder.
#include <gtest/gtest.h>

#include "programs/BuiltinPrograms.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestPaths.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"

namespace {

constexpr int tolerance = 2;

RgbaPicture render(const TextureProgram& program) {
    GenLayerPool pool;
    ProgramRunner runner(&pool);
    RgbaPicture picture;
    if (!runner.run(program) || !runner.pack(program)) return picture;
    picture.width = runner.image->width;
    picture.height = runner.image->height;
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    for (int32_t i = 0; i < picture.width * picture.height; ++i) {
        const uint32_t p = runner.image->pixels[i];
        picture.rgba[4 * i + 0] = static_cast<uint8_t>(p >> 16);
        picture.rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        picture.rgba[4 * i + 2] = static_cast<uint8_t>(p);
        picture.rgba[4 * i + 3] = 255;  // no alpha layer: shown opaque
        EXPECT_EQ(p >> 24, 0u) << "alpha byte of an RGB program";
    }
    return picture;
}

struct Picture {
    const char* name;
    const TextureProgram* program;
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

class BuiltinPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(BuiltinPicture, MatchesStoredPicture) {
    const RgbaPicture picture = render(*GetParam().program);
    ASSERT_EQ(picture.width, 256);
    ASSERT_EQ(picture.height, 256);
    EXPECT_TRUE(matchesReference(picture, sourceDir() + "/tests/texgen/reference/" + GetParam().name + ".png", tolerance));
}

TEST_P(BuiltinPicture, RunsAreBitIdentical) {
    const RgbaPicture first = render(*GetParam().program);
    const RgbaPicture second = render(*GetParam().program);
    EXPECT_EQ(first.rgba, second.rgba);
}

INSTANTIATE_TEST_SUITE_P(Texgen, BuiltinPicture,
                         ::testing::Values(Picture{"vote", &voteProgram}, Picture{"love", &loveProgram},
                                           Picture{"credits", &creditsProgram}),
                         [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

}  // namespace
