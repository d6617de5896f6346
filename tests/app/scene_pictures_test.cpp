// A show's pictures as the worker makes them: files that would block are
// refused, programs are held to the work limit, a stop is heeded between
// operations, and the memory limit counts what is really held.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/SceneBuilder.h"
#include "show/ShowFile.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

namespace {

using Clock = std::chrono::steady_clock;

void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A show in `dir` of the pictures `lines` declare.
ShowModel showOf(const std::string& dir, const std::string& lines) {
    write(dir + "/s.show", "show length=1s\n" + lines);
    ShowModel model;
    std::string error;
    EXPECT_TRUE(loadShowFile(dir + "/s.show", model, &error)) << error;
    return model;
}

// A program of `side` x `side` whose run takes `warps` SineWarps (30 value steps a value each).
std::string slowProgram(int side, int warps) {
    std::string text = "program " + std::to_string(side) + "x" + std::to_string(side) + " layers 2 rgb 1 1 1\n";
    text += "Plasma layer=0 seed=3 smoothness=1\n";
    for (int i = 0; i < warps; ++i)
        text += std::string("SineWarp dst=") + (i % 2 ? "0 src=1" : "1 src=0") +
                " freqH=3 freqV=3 ampH=0.01 ampV=0.01 phaseH=0.01 phaseV=0.01\n";
    return text;
}

TEST(ScenePictures, AFifoOfAnyEndingIsRefusedWithoutWaitingForAWriter) {
    const std::string dir = makeTempDir("scene_pictures_fifo");
    for (const char* ending : {"png", "vq", "vtx", "vtpg"}) {
        SCOPED_TRACE(ending);
        const std::string pipe = dir + "/pipe." + ending;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const ShowModel show = showOf(dir, std::string("picture p file=\"pipe.") + ending + "\"\n");
        ScenePictures pictures;
        auto built = std::async(std::launch::async, [&] { return pictures.build(show); });
        if (built.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the build waits on the FIFO";
            // A writer that comes and goes lets a reader stuck in its open go on.
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        EXPECT_FALSE(built.get());
        EXPECT_TRUE(contains(pictures.error, "picture 'p': '" + pipe + "' is not a regular file")) << pictures.error;
        unlink(pipe.c_str());
    }
}

TEST(ScenePictures, AProgramPastTheWorkLimitIsRefusedByName) {
    const std::string dir = makeTempDir("scene_pictures_work");
    write(dir + "/big.vtx", slowProgram(1024, 8));  // 8 x 30 x 1 Mi = 240 Mi value steps and the rest
    const ShowModel show = showOf(dir, "picture small builtin=gradient\npicture big file=\"big.vtx\"\n");
    struct Case {
        uint64_t work;
        bool made;
    };
    for (const Case& c : {Case{uint64_t{200} << 20, false}, Case{uint64_t{4} << 30, true}}) {
        SCOPED_TRACE(c.work);
        ScenePictures pictures;
        EXPECT_EQ(pictures.build(show, {defaultMemoryLimit, c.work}), c.made) << pictures.error;
        if (c.made) continue;
        EXPECT_TRUE(contains(pictures.error, "s.show:3:1: picture 'big': the program needs "));
        EXPECT_TRUE(contains(pictures.error, " value steps, over the work limit of 200 M (see --max-work)"))
            << pictures.error;
    }
}

TEST(ScenePictures, AStopIsHeededBetweenAProgramsOperations) {
    const std::string dir = makeTempDir("scene_pictures_stop");
    // Forty operations of a second or so in all: stopped after the third.
    write(dir + "/slow.vtx", slowProgram(1024, 40));
    const ShowModel show = showOf(dir, "picture slow file=\"slow.vtx\"\npicture later builtin=gradient\n");
    int asked = 0;
    ScenePictures pictures;
    EXPECT_FALSE(pictures.build(show, {}, {}, [&] { return ++asked > 3; }));
    EXPECT_EQ(pictures.error, "stopped");
    EXPECT_TRUE(pictures.pictures.empty());
    EXPECT_LE(asked, 6) << "the run went on after the stop";
}

TEST(ScenePictures, AnAbandonedBuilderDoesNotHoldItsOwner) {
    const std::string dir = makeTempDir("scene_pictures_abandoned");
    write(dir + "/slow.vtx", slowProgram(2048, 6));  // seconds of work, under a second each step
    auto show = std::make_shared<ShowModel>(showOf(dir, "picture slow file=\"slow.vtx\"\n"));
    const auto started = Clock::now();
    {
        SceneBuilder builder(show);
        EXPECT_FALSE(builder.wait([&] { return Clock::now() - started < std::chrono::milliseconds(200); }));
        EXPECT_FALSE(builder.ready());
    }
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(900));
}

// 64 x 64 PNGs of 16 KiB of pixels each: a limit of two of them leaves
// nothing for the third, and says so with the whole limit; the textures a
// playing show holds count too.
TEST(ScenePictures, TheMemoryLimitIsNamedWholeAndCountsWhatIsHeld) {
    const std::string dir = makeTempDir("scene_pictures_memory");
    const std::vector<uint8_t> rows(64 * 64 * 4, 0x80);
    std::string error;
    for (const char* name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(writePng(dir + "/" + name, 64, 64, 4, rows.data(), &error)) << error;
    const ShowModel show =
        showOf(dir, "picture a file=\"a.png\"\npicture b file=\"b.png\"\npicture c file=\"c.png\"\n");
    struct Case {
        uint64_t held;
        const char* error;
    };
    const Case cases[] = {
        {0, "/s.show:4:1: picture 'c': a 64 x 64 picture needs 16384 bytes, over the 0 bytes left of the memory "
            "limit of 32768 bytes"},
        {16384, "/s.show:3:1: picture 'b': a 64 x 64 picture needs 16384 bytes, over the 0 bytes left of the "
                "memory limit of 32768 bytes (the playing show's pictures hold 16384 bytes of it until these replace them)"},
        {8192, "/s.show:3:1: picture 'b': a 64 x 64 picture needs 16384 bytes, over the 8192 bytes left of the "
               "memory limit of 32768 bytes (the playing show's pictures hold 8192 bytes of it until these replace them)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        ScenePictures pictures;
        PictureReuse reuse;
        reuse.held = c.held;
        EXPECT_FALSE(pictures.build(show, {32768, defaultWorkLimit}, reuse));
        EXPECT_EQ(pictures.error.substr(pictures.error.find("/s.show")), c.error);
    }
    ScenePictures kept;
    PictureReuse reuse;
    reuse.from = {0, 1, -1};  // only the third made: the others keep their textures
    reuse.held = 32768;
    EXPECT_FALSE(kept.build(show, {32768, defaultWorkLimit}, reuse));
    ASSERT_TRUE(kept.build(show, {49152, defaultWorkLimit}, reuse)) << kept.error;
    EXPECT_EQ(kept.reused, (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(kept.pictures[0], nullptr);
    ASSERT_NE(kept.pictures[2], nullptr);
    EXPECT_EQ(kept.pictures[2]->pixels.width, 64);
    // A built-in picture has no reader to refuse it: the total does.
    const ShowModel builtin = showOf(dir, "picture g builtin=gradient\n");
    ScenePictures made;
    reuse = {};
    reuse.held = 1;
    EXPECT_FALSE(made.build(builtin, {4096, defaultWorkLimit}, reuse));
    EXPECT_TRUE(contains(made.error, "picture 'g': the new pictures with those the playing show holds needs 4097 "
                                     "bytes, over the memory limit of 4096 bytes"))
        << made.error;
}

}  // namespace
