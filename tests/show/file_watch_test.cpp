#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/velta-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        write(folder + "/a.show", "one");
        write(folder + "/b.vtx", "one");
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
    // The temporary stream is closed at the end of the statement, so the save is complete before
    // the next poll.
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
    // The rename puts a different file under the watched path, yet the path must be reported, and
    // the .new name must not.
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

// What editors and version control do to the folders on the way: each time
// the watch is set up on what is there now, and the next save is seen.
TEST_F(FileWatchTest, FoldersRemovedMadeAgainOrReplacedByALinkAreFollowed) {
    const std::string show = folder + "/d/s.show";
    ASSERT_EQ(system(("mkdir '" + folder + "/d' '" + folder + "/other'").c_str()), 0);
    write(show, "one");
    struct Step {
        const char* what;
        const char* command;  // run in the test's folder
    };
    const Step steps[] = {
        {"removed and made again", "rm -r d && mkdir d"},
        {"moved away and another moved in", "mv d old && mkdir new && mv new d"},
        {"replaced by a link", "rm -r d && ln -s other d"},
        {"the link pointed elsewhere", "mkdir third && ln -sfn third d"},
        {"a link replaced by a folder again", "rm d && mkdir d"},
    };
    FileWatch watch;
    std::string error;
    ASSERT_TRUE(watch.watch({show}, &error)) << error;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(system(("cd '" + folder + "' && " + step.command).c_str()), 0);
        watch.changes();  // whatever the change itself tells
        write(show, step.what);
        EXPECT_EQ(watch.changes(), std::vector<std::string>{show});
    }
}

// More events than the kernel queues: the ones dropped may have been saves,
// so every file counts as changed, and the watch goes on.
TEST_F(FileWatchTest, AnOverflowedQueueCountsAsEveryFileSaved) {
    FileWatch watch;
    std::string error;
    const std::string show = folder + "/a.show", program = folder + "/b.vtx";
    ASSERT_TRUE(watch.watch({show, program}, &error)) << error;
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    int limit = 16384;
    limitFile >> limit;
    if (limit > 200000) GTEST_SKIP() << "the kernel queues " << limit << " events";
    // Each file made and written here is two events or more.
    for (int i = 0; i <= limit / 2; ++i) write(folder + "/n" + std::to_string(i), "");
    std::vector<std::string> changed = watch.changes();
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<std::string>{show, program}));
    write(show, "after");
    EXPECT_EQ(watch.changes(), std::vector<std::string>{show});
}

// A folder not there yet is watched from the one above it.
TEST_F(FileWatchTest, AFolderMadeLaterIsWatchedOnceItIsThere) {
    FileWatch watch;
    std::string error;
    const std::string picture = folder + "/later/deeper/x.png";
    EXPECT_TRUE(watch.watch({picture}, &error)) << error;
    ASSERT_EQ(system(("mkdir -p '" + folder + "/later/deeper'").c_str()), 0);
    watch.changes();
    write(picture, "x");
    EXPECT_EQ(watch.changes(), std::vector<std::string>{picture});
}

// A show or picture reached through a link is saved where the link points.
TEST_F(FileWatchTest, FilesReachedThroughLinksAreSeenWhereTheyAre) {
    ASSERT_EQ(system(("cd '" + folder + "' && mkdir real link pics && ln -s ../real/s.show link/s.show && "
                      "ln -s pics shown && touch real/s.show pics/p.png").c_str()),
              0);
    const std::string show = folder + "/link/s.show", picture = folder + "/shown/p.png";
    FileWatch watch;
    std::string error;
    ASSERT_TRUE(watch.watch({show, picture}, &error)) << error;
    write(folder + "/real/s.show.new", "two");  // saved by rename, where the file is
    ASSERT_EQ(std::rename((folder + "/real/s.show.new").c_str(), (folder + "/real/s.show").c_str()), 0);
    EXPECT_EQ(watch.changes(), std::vector<std::string>{show});
    write(folder + "/pics/p.png", "two");
    EXPECT_EQ(watch.changes(), std::vector<std::string>{picture});
    // The link pointed at another file: that is a change, and the new target is watched.
    write(folder + "/real/t.show", "three");
    ASSERT_EQ(system(("cd '" + folder + "' && ln -sfn ../real/t.show link/s.show").c_str()), 0);
    EXPECT_EQ(watch.changes(), std::vector<std::string>{show});
    write(folder + "/real/t.show", "four");
    EXPECT_EQ(watch.changes(), std::vector<std::string>{show});
}

}  // namespace
