/*
 * Writes shows, and things that are not shows, into temporary folders and checks what loadShowFile
 * makes of them. A good show must fill the model with paths joined to the show's own folder; a bad
 * one must leave a single error line that starts with the path. Places in that line are
 * LINE:COLUMN, counted from 1.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "show/ShowFile.h"
#include "show/ShowLimits.h"
#include "tests/support/TestPaths.h"

namespace {

// The ASSERT ends this helper alone, not the test that called it; the failure is still recorded
// against that test.
void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

TEST(ShowFile, AShowIsReadWithItsPathsFromItsOwnFolder) {
    const std::string dir = makeTempDir("show_file_folder");
    ASSERT_EQ(mkdir((dir + "/shows").c_str(), 0700), 0);
    const std::string path = dir + "/shows/a.show";
    // The folder named in the paths below is the show's, dir/shows, not the one the test runs in.
    const std::string text = "show length=2s music=\"tune.mp3\"\npicture sun file=\"sun.vtx\"\n";
    write(path, text);
    ShowModel model;
    std::string error;
    std::string read;
    ASSERT_TRUE(loadShowFile(path, model, &error, &read)) << error;
    EXPECT_EQ(model.source, path);
    EXPECT_EQ(model.musicPath, dir + "/shows/tune.mp3");
    ASSERT_EQ(model.pictures.size(), 1u);
    EXPECT_EQ(model.pictures[0].path, dir + "/shows/sun.vtx");
    // The optional fourth argument receives the text as it stands in the file.
    EXPECT_EQ(read, text);
}

// Editors that write UTF-8 with a byte-order mark: the show reads as without
// one, and a fault on its first line keeps its column.
TEST(ShowFile, AByteOrderMarkAtTheStartIsNotTheShows) {
    const std::string dir = makeTempDir("show_file_bom");
    const std::string bom = "\xef\xbb\xbf";
    write(dir + "/a.show", bom + "show length=2s\npicture sun file=\"sun.vtx\"\n");
    write(dir + "/b.show", bom + "show length=two\n");
    write(dir + "/c.show", "show length=2s\n" + bom + "\n");  // elsewhere it is no mark
    ShowModel model;
    std::string error;
    ASSERT_TRUE(loadShowFile(dir + "/a.show", model, &error)) << error;
    EXPECT_EQ(model.lengthMs, 2000);
    ASSERT_EQ(model.pictures.size(), 1u);
    EXPECT_EQ(model.pictures[0].line, 2);
    ShowModel broken;
    EXPECT_FALSE(loadShowFile(dir + "/b.show", broken, &error));
    // "show length=" is 12 characters, so the bad value starts at column 13; counting the mark's
    // three bytes would give 16. rfind with position 0 tests for a prefix.
    EXPECT_EQ(error.rfind(dir + "/b.show:1:13: ", 0), 0u) << error;
    EXPECT_FALSE(loadShowFile(dir + "/c.show", broken, &error));
    EXPECT_EQ(error.rfind(dir + "/c.show:2:", 0), 0u) << error;
}

TEST(ShowFile, WhatIsNotAShowFileIsRefusedWithOneLine) {
    const std::string dir = makeTempDir("show_file_refused");
    ASSERT_EQ(mkfifo((dir + "/fifo.show").c_str(), 0600), 0);  // nobody writes: must not wait
    ASSERT_EQ(mkdir((dir + "/folder.show").c_str(), 0700), 0);
    write(dir + "/bad.show", "show length=2s\nsprite\n");
    {  // one byte past the limit, never read: sparse
        const int fd = open((dir + "/long.show").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxShowTextBytes) + 1), 0);
        close(fd);
    }
    struct Case {
        const char* name;
        std::string says;  // the whole line after the path
    };
    const Case cases[] = {
        {"missing.show", ": cannot read the show: No such file or directory"},
        {"fifo.show", ": not a regular file"},
        {"folder.show", ": not a regular file"},
        {"long.show", ": longer than 4 MiB; a show is refused unread"},
        {"bad.show", ":2:7: sprite needs the layer's name right after it"},
    };
    for (const Case& c : cases) {
        ShowModel model;
        std::string error;
        const std::string path = dir + "/" + c.name;
        EXPECT_FALSE(loadShowFile(path, model, &error)) << c.name;
        // Compares the whole line, so extra text or a second line after the message fails too.
        EXPECT_EQ(error, path + c.says) << c.name;
    }
}

}  // namespace
