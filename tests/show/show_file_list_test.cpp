/*
 * Loads a small show from a temporary folder, lists the files it uses and compares that list,
 * order included, with the expected paths, fonts and licences. The model is read once and listed
 * twice: the second listing sees a program rewritten in between, so programs are read when
 * listing, not taken from the loaded model.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "show/ShowFile.h"
#include "show/ShowFileList.h"
#include "tests/support/TestPaths.h"

using ::testing::HasSubstr;

namespace {

void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

const char kLiberation[] = "/usr/share/fonts/truetype/liberation2/";

// What an export must carry: each file once, the fonts the programs' Text
// instructions name (face and weight), with their packages' licences, and
// the title read with the show.
TEST(ShowFileList, PicturesMusicAndTheFontsTheProgramsWriteWith) {
    const std::string dir = makeTempDir("show_file_list");
    // Font 5 at weight 400 is named twice and must give one entry. The quoted "font=1 weight=0" is
    // text, not operands, so it must add no font.
    write(dir + "/two.vtx",
          "program 64x64 layers 1 rgb 0 0 0\n"
          "Text layer=0 x=0 y=40 size=32 weight=400 font=5 text=\"a\"\n"
          "Fill layer=0 value=0.5\n"
          "Text layer=0 x=0 y=40 size=32 weight=800 font=0 text=\"font=1 weight=0\"\n"
          "Text layer=0 x=0 y=40 size=32 weight=400 font=5 text=\"again\"\n");
    write(dir + "/plain.vtx", "program 64x64 layers 1 rgb 0 0 0\nFill layer=0 value=0.5\n");
    // Picture d repeats a's file and e has no file, so five pictures give three paths. The png and
    // the mp3 are not written here, yet the listing must succeed.
    write(dir + "/show.show",
          "show length=2s music=\"tune.mp3\" title=\"A \\\"title\\\"\"\n"
          "picture a file=\"two.vtx\"\n"
          "picture b file=\"plain.vtx\"\n"
          "picture c file=\"pics/dot.png\"\n"
          "picture d file=\"two.vtx\"\n"
          "picture e builtin=gradient\n");
    ShowModel model;
    std::string error;
    ASSERT_TRUE(loadShowFile(dir + "/show.show", model, &error)) << error;
    EXPECT_EQ(model.title, "A \"title\"");
    std::vector<ShowFileUse> files;
    ASSERT_TRUE(listShowFiles(model, files, &error)) << error;
    const std::string licence = "/usr/share/doc/fonts-liberation2/copyright";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {dir + "/two.vtx", ""},
        {dir + "/plain.vtx", ""},
        {dir + "/pics/dot.png", ""},
        {dir + "/tune.mp3", ""},
        {std::string(kLiberation) + "LiberationSerif-Regular.ttf", licence},
        {std::string(kLiberation) + "LiberationSans-Bold.ttf", licence},
    };
    // Stops the test on a wrong count, since the loop indexes expected by the position in files.
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, expected[i].first) << i;
        EXPECT_EQ(files[i].font, !expected[i].second.empty()) << i;
        EXPECT_EQ(files[i].licence, expected[i].second) << i;
    }

    // A program that cannot be read is the export's fault, with its place.
    write(dir + "/two.vtx", "program 64x64 layers 1 rgb 0 0 0\nText layer=0 x=0\n");
    EXPECT_FALSE(listShowFiles(model, files, &error));
    EXPECT_THAT(error, HasSubstr("two.vtx:2:")) << error;
}

}  // namespace
