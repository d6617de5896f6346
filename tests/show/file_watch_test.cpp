#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "show/FileWatch.h"

using ::testing::HasSubstr;

namespace {

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velta-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        write(folder + "/a.show", "one");
        write(folder + "/b.vtx", "one");
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string folder;
};

TEST_F(FileWatchTest, SavesInPlaceAndByRenameAreSeenOnceOthersNot) {
    FileWatch watch;
    std::string error;
    const std::string show = folder + "/a.show", program = folder + "/b.vtx";
    ASSERT_TRUE(watch.watch({show, program}, &error)) << error;
    EXPECT_TRUE(watch.changes().empty()) << "nothing saved yet";

    write(show, "two");  // written in place, twice
    write(show, "three");
    EXPECT_EQ(watch.changes(), std::vector<std::string>{show});
    EXPECT_TRUE(watch.changes().empty()) << "each save is told once";

    write(folder + "/b.vtx.new", "two");  // an editor's way: a new file renamed over the old
    ASSERT_EQ(std::rename((folder + "/b.vtx.new").c_str(), program.c_str()), 0);
    EXPECT_EQ(watch.changes(), std::vector<std::string>{program});

    write(folder + "/other.png", "x");  // not one of the show's files
    EXPECT_TRUE(watch.changes().empty());

    // Watching another set forgets the first.
    ASSERT_TRUE(watch.watch({program}, &error)) << error;
    write(show, "four");
    EXPECT_TRUE(watch.changes().empty());
    write(program, "three");
    EXPECT_EQ(watch.changes(), std::vector<std::string>{program});
}

TEST_F(FileWatchTest, AFolderThatIsNotThereIsAFault) {
    FileWatch watch;
    std::string error;
    EXPECT_FALSE(watch.watch({folder + "/gone/x.png"}, &error));
    EXPECT_THAT(error, HasSubstr("cannot watch")) << error;
}

}  // namespace
