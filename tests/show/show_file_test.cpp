/*
 * Loads shows from real files in temporary folders and checks both outcomes: a filled model with
 * the raw text handed back, or a refusal in one line that starts with the path. The refusals cover
 * what the path leads to, such as a FIFO, a folder or an overlong file, as well as a fault in the
 * text itself.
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

void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

TEST(ShowFile, AShowIsReadWithItsPathsFromItsOwnFolder) {
    const std::string dir = makeTempDir("show_file_folder");
    ASSERT_EQ(mkdir((dir + "/shows").c_str(), 0700), 0);
    const std::string path = dir + "/shows/a.show";
    const std::string text = "show length=2s music=\"tune.mp3\"\npicture sun file=\"sun.vtx\"\n";
    write(path, text);
    ShowModel model;
    std::string error;
    std::string read;
    ASSERT_TRUE(loadShowFile(path, model, &error, &read)) << error;
    EXPECT_EQ(model.source, path);
    // The show names just tune.mp3; the path is joined to the folder that holds the show, not to
    // the working directory.
    EXPECT_EQ(model.musicPath, dir + "/shows/tune.mp3");
    ASSERT_EQ(model.pictures.size(), 1u);
    EXPECT_EQ(model.pictures[0].path, dir + "/shows/sun.vtx");
    EXPECT_EQ(read, text);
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
        // The fourth argument, which receives the text, can be left out.
        EXPECT_FALSE(loadShowFile(path, model, &error)) << c.name;
        // Compares the whole string, so a trailing newline or a second line would fail too.
        EXPECT_EQ(error, path + c.says) << c.name;
    }
}

}  // namespace
