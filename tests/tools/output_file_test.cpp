// Output files: complete or untouched, written through links and into
// devices and FIFOs instead of replacing them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstring>
#include <future>
#include <string>

#include "tests/support/DeviceNodes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/cli/OutputFile.h"

namespace {

namespace fs = std::filesystem;

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so the next line of a test can already read the whole text.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The result holds the type bits as well as the permissions, so callers mask it or use the S_IS
// macros. With followLinks false, lstat describes the link itself. If the call fails, the
// expectation is recorded and the zeroed struct gives mode 0, which matches no file type.
mode_t modeOf(const std::string& path, bool followLinks = true) {
    struct stat info {};
    EXPECT_EQ(followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir(std::string("output_file_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Names in the folder, sorted, to see that no temporary is left.
    std::string listing() const {
        // directory_iterator gives no fixed order, hence the sort. Names beginning with a dot are
        // included, but subfolders are not entered. Each name is followed by a space, so a single
        // file reads as "new.bin ".
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text;
    }
    std::string dir;
};

TEST_F(OutputFileTest, ANewFileAppearsOnlyWhenCommitted) {
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.open(path("new.bin"), error)) << error;
    ASSERT_TRUE(file.write("abc", 3, error)) << error;
    // The bytes are written but not committed, so the final name must not exist yet.
    EXPECT_FALSE(fs::exists(path("new.bin")));
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(readText(path("new.bin")), "abc");
    EXPECT_EQ(listing(), "new.bin ");
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // file must have mode 0644; one left at the 0600 that mkstemp gives would fail.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(modeOf(path("new.bin")) & 0777, 0666 & ~mask);
}

TEST_F(OutputFileTest, AnExistingFileIsReplacedWholeOrNotAtAll) {
    writeText(path("old.bin"), "old contents");
    // 0640 differs from the 0644 that a new file gets under the common mask 022, so the later
    // check can tell kept permissions from default ones.
    ASSERT_EQ(chmod(path("old.bin").c_str(), 0640), 0);
    {
        // The inner block ends the object's life without a commit, so its destructor has to
        // discard the half-written data before the checks below.
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.open(path("old.bin"), error)) << error;
        ASSERT_TRUE(file.write("half", 4, error));
        // Dropped (a failure later in the program): the old file stays.
    }
    EXPECT_EQ(readText(path("old.bin")), "old contents");
    EXPECT_EQ(listing(), "old.bin ");
    std::string error;
    ASSERT_TRUE(writeOutputFile(path("old.bin"), "new", 3, error)) << error;
    EXPECT_EQ(readText(path("old.bin")), "new");
    EXPECT_EQ(modeOf(path("old.bin")) & 07777, 0640u);  // its permissions kept
    EXPECT_EQ(listing(), "old.bin ");
}

TEST_F(OutputFileTest, SymbolicLinksAreFollowedToTheirTarget) {
    fs::create_directory(path("sub"));
    writeText(path("sub/target.png"), "old");
    fs::create_symlink("sub/target.png", path("first.png"));       // relative to the link's folder
    fs::create_symlink(fs::absolute(path("first.png")), path("sub/second.png"));  // a chain, absolute
    // The target is relative to the link's own folder, so the write has to create sub/missing.png
    // and not missing.png beside sub.
    fs::create_symlink("missing.png", path("sub/dangling.png"));
    struct Case {
        const char* written;
        const char* target;
    };
    // Each case writes its own link name as the contents. The first two share a target, so the
    // second cannot pass on what the first left there.
    for (const Case& c : {Case{"first.png", "sub/target.png"}, Case{"sub/second.png", "sub/target.png"},
                          Case{"sub/dangling.png", "sub/missing.png"}}) {
        std::string error;
        ASSERT_TRUE(writeOutputFile(path(c.written), c.written, std::strlen(c.written), error)) << error;
        EXPECT_TRUE(S_ISLNK(modeOf(path(c.written), false))) << c.written << " is no longer a link";
        EXPECT_EQ(readText(path(c.target)), c.written);
    }
    EXPECT_EQ(listing(), "first.png sub ");
}

TEST_F(OutputFileTest, AFifoIsWrittenIntoNotReplaced) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread.
    // Without std::launch::async it might be deferred until get(), which is reached only after the
    // write.
    auto reader = std::async(std::launch::async, [this] { return readText(path("pipe")); });
    std::string error;
    ASSERT_TRUE(writeOutputFile(path("pipe"), "through the pipe", 16, error)) << error;
    EXPECT_EQ(reader.get(), "through the pipe");
    EXPECT_TRUE(S_ISFIFO(modeOf(path("pipe"))));
    EXPECT_EQ(listing(), "pipe ");
}

TEST_F(OutputFileTest, DevicesAreWrittenIntoNotReplaced) {
    // Devices of the test's own: a rename would replace them, not the machine's.
    const std::string null = testDevice(dir, "null"), full = testDevice(dir, "full");
    ASSERT_FALSE(null.empty() || full.empty()) << "cannot make device nodes in " << dir;
    std::string error;
    ASSERT_TRUE(writeOutputFile(null, "x", 1, error)) << error;
    EXPECT_TRUE(S_ISCHR(modeOf(null)));
    // Here the link leads to a device, so both must survive: the link as a link and the node as a
    // character device.
    fs::create_symlink(null, path("null.png"));
    ASSERT_TRUE(writeOutputFile(path("null.png"), "x", 1, error)) << error;
    EXPECT_TRUE(S_ISCHR(modeOf(null)));
    EXPECT_TRUE(S_ISLNK(modeOf(path("null.png"), false)));
    // A full device: the system's reason, in one line.
    EXPECT_FALSE(writeOutputFile(full, "x", 1, error));
    EXPECT_EQ(error, "cannot write '" + full + "': No space left on device");
    EXPECT_TRUE(S_ISCHR(modeOf(full)));
}

TEST_F(OutputFileTest, AFinishedFileMovesIntoPlaceByTheSameRules) {
    // A program's own complete temporary (ffmpeg's video) becomes the output.
    fs::create_directory(path("sub"));
    fs::create_symlink("sub/target.mp4", path("link.mp4"));
    writeText(path("old.mp4"), "old");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // This reader waits in its open until the loop reaches the pipe, its last case.
    auto reader = std::async(std::launch::async, [this] { return readText(path("pipe")); });
    struct Case {
        const char* output;
        const char* readBack;
    };
    // The pipe has no readBack because its bytes can be read only once, and the reader above takes
    // them.
    for (const Case& c : {Case{"new.mp4", "new.mp4"}, Case{"old.mp4", "old.mp4"}, Case{"link.mp4", "sub/target.mp4"},
                          Case{"pipe", nullptr}}) {
        writeText(path("finished.tmp"), std::string("video for ") + c.output);
        std::string error;
        ASSERT_TRUE(moveIntoOutput(path("finished.tmp"), path(c.output), error)) << c.output << ": " << error;
        // The temporary must be gone in every case, even for the pipe, which stays a FIFO and so
        // cannot have been replaced by a rename.
        EXPECT_FALSE(fs::exists(path("finished.tmp"))) << c.output;
        if (c.readBack) {
            EXPECT_EQ(readText(path(c.readBack)), std::string("video for ") + c.output);
        }
    }
    EXPECT_EQ(reader.get(), "video for pipe");
    EXPECT_TRUE(fs::is_symlink(path("link.mp4")));
    EXPECT_TRUE(S_ISFIFO(modeOf(path("pipe"))));
    const std::string devices = path("devices");
    fs::create_directory(devices);
    const std::string null = testDevice(devices, "null"), full = testDevice(devices, "full");
    ASSERT_FALSE(null.empty() || full.empty()) << "cannot make device nodes in " << devices;
    writeText(path("finished.tmp"), "video");
    std::string error;
    EXPECT_TRUE(moveIntoOutput(path("finished.tmp"), null, error)) << error;
    EXPECT_TRUE(S_ISCHR(modeOf(null)));
    writeText(path("finished.tmp"), "video");
    EXPECT_FALSE(moveIntoOutput(path("finished.tmp"), full, error));
    EXPECT_EQ(error, "cannot write '" + full + "': No space left on device");
    EXPECT_TRUE(S_ISCHR(modeOf(full)));
    // No finished.tmp is listed, so it was also removed after the failed move to the full device.
    // The nodes sit in their own folder and add one name here.
    EXPECT_EQ(listing(), "devices link.mp4 new.mp4 old.mp4 pipe sub ");
}

TEST_F(OutputFileTest, FailuresNameTheReason) {
    fs::create_directory(path("folder"));
    // The two links point at each other, so resolving either never ends and the system gives up
    // with ELOOP.
    fs::create_symlink("loop2", path("loop1"));
    fs::create_symlink("loop1", path("loop2"));
    writeText(path("plain"), "");
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {path("folder"), "Is a directory"},
        {path("no/such/file"), "No such file or directory"},
        {path("plain/file"), "Not a directory"},
        {path("loop1"), "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        OutputFile file;
        std::string error;
        // The refusal has to come from open itself, before any data is offered.
        EXPECT_FALSE(file.open(c.path, error)) << c.path;
        EXPECT_EQ(error, "cannot write '" + c.path + "': " + c.error);
    }
    EXPECT_EQ(listing(), "folder loop1 loop2 plain ");
}

TEST_F(OutputFileTest, AReadOnlyFileIsNotReplaced) {
    writeText(path("locked"), "kept");
    ASSERT_EQ(chmod(path("locked").c_str(), 0444), 0);
    // Root may write any file, so as root the attempt is made by a child that
    // has become nobody, the owner of the folder and the file: only the
    // file's mode stands in the way (a rename into the folder would not).
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (geteuid() == 0) {
        ASSERT_NE(nobody, nullptr) << "no user nobody to drop to";
        // Owning the folder lets the child create and rename files in it, so a refusal can only
        // come from the mode of the file.
        ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(chown(path("locked").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    int channel[2];
    // After the fork the two processes share no memory, so the child sends its result back as text
    // through this pipe.
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // A gtest failure recorded in the child would be lost with its copy of the test state, so the
    // child makes no assertions and only reports.
    if (child == 0) {
        close(channel[0]);
        std::string error;
        // The order matters: the groups and the group id can be changed only while still root, so
        // setuid comes last.
        if (nobody && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            error = "could not become nobody";
        else if (geteuid() == 0)
            error = "still root";
        else if (writeOutputFile(path("locked"), "new", 3, error))
            error = "written";
        // Exit status 2 tells the parent that the text is incomplete. _exit skips the exit
        // handlers and stdio flushing, so output buffered before the fork is not printed twice.
        if (write(channel[1], error.data(), error.size()) != static_cast<ssize_t>(error.size())) _exit(2);
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or the read loop would never see the end
    // of the pipe.
    close(channel[1]);
    std::string error;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    // The child's other reports, such as "written" or "still root", differ from this text, so one
    // comparison covers them all.
    EXPECT_EQ(error, "cannot write '" + path("locked") + "': Permission denied");
    EXPECT_EQ(readText(path("locked")), "kept");
    EXPECT_EQ(listing(), "locked ");
}

TEST_F(OutputFileTest, PngNames) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("dir"));
    struct Case {
        std::string path;
        bool accepted;
    };
    // The ending counts in any letter case and only at the very end of the name. "-", /dev/null
    // and an existing FIFO pass without it, while an existing folder and a missing name do not.
    const Case cases[] = {
        {"out.png", true},  {"OUT.PNG", true},       {"a/b.Png", true},        {"-", true},
        {"/dev/null", true}, {path("pipe"), true},    {"out.jpg", false},       {"out.png.jpg", false},
        {"png", false},      {".png.txt", false},     {path("dir"), false},     {path("none"), false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(checkPngOutputName(c.path, error), c.accepted) << c.path;
        if (!c.accepted) {
            EXPECT_EQ(error, "'" + c.path + "' does not end in .png: the output is a PNG picture");
        }
    }
}

}  // namespace
