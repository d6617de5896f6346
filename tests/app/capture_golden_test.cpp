// Golden frames: the real velta binary captures the show at 10 frames a
// second, and chosen moments are compared with stored pictures. Mesa's
// software renderer gives the same bytes run after run on one machine; the
// tolerance leaves room for another Mesa build's rounding, no more.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "capture/ChildProcess.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

namespace {

constexpr int kGoldenTolerance = 3;  // per channel, of 255

struct Moment {
    const char* name;
    int frame;  // at 10 frames a second: t = frame * 100 ms
};

// The opening picture, the blob over a full-screen picture, the picture
// sequence behind the blob, a generated picture, the last seconds.
const Moment kMoments[] = {
    {"opening_3000", 30}, {"blob_17000", 170}, {"pictures_25000", 250}, {"generated_31000", 310}, {"fade_45000", 450},
};

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CaptureGolden, ChosenMomentsMatchTheStoredFrames) {
    const std::string dir = makeTempDir("capture_golden");
    const std::string log = dir + "/velta.log";
    ChildProcess velta;
    // The whole show is simulated up to the last moment; only frames from the
    // first one on are written.
    ASSERT_TRUE(velta.start({binaryDir() + "/velta", "--capture", dir + "/%04d.png", "--fps", "10", "--from", "3000",
                             "--to", "45001"},
                            false, log));
    ASSERT_TRUE(velta.finish()) << readText(log);
    for (const Moment& moment : kMoments) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", moment.frame);
        RgbaPicture frame;
        std::string error;
        ASSERT_TRUE(readPng(dir + "/" + name, frame, &error)) << error;
        EXPECT_TRUE(matchesReference(frame, sourceDir() + "/tests/e2e/golden/" + moment.name + ".png", kGoldenTolerance))
            << moment.name;
    }
}

}  // namespace
