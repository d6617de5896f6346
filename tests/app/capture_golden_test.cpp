// Golden frames: the real velta binary captures the show at 10 frames a
// second, and chosen moments are compared with stored pictures. Mesa's
// software renderer gives the same bytes run after run on one machine; the
// tolerance leaves room for another Mesa build's rounding, no more.
// Captures of other sizes draw the same picture at their own resolution:
// shrunk back to 640 x 480 by averaging they match the stored frames closely.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A picture drawn larger, shrunk back to the stored frames' size: the
// closeness is PSNR over R, G and B, in dB. Drawn at a higher resolution the
// edges (blob outline, pixel-art blocks, lines) fall on other pixel
// boundaries, so the frames are close, not equal; 32 dB is well below what a
// correct picture gives (35 dB and up) and far above a misplaced or
// mis-scaled one (under 20 dB).
constexpr double kMinimumPsnr = 32.0;
constexpr int kStoredWidth = 640;
constexpr int kStoredHeight = 480;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string frameName(int frame) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", frame);
    return name;
}

// Runs `velta --capture DIR/%04d.png --fps 10` with `extra` arguments; the frames' folder.
std::string capture(const std::string& name, std::vector<std::string> extra) {
    const std::string dir = makeTempDir(name);
    const std::string log = dir + "/velta.log";
    std::vector<std::string> arguments = {binaryDir() + "/velta", "--capture", dir + "/%04d.png", "--fps", "10"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ChildProcess velta;
    EXPECT_TRUE(velta.start(arguments, false, log));
    EXPECT_TRUE(velta.finish()) << readText(log);
    return dir;
}

// The area [left, left + width) x [0, height) of `big`, averaged down to the
// stored frames' size: each output pixel is the mean of the input area it
// covers, partly covered pixels weighted by their share.
std::vector<double> shrink(const RgbaPicture& big, double left, double width, double height) {
    std::vector<double> out(static_cast<size_t>(kStoredWidth) * kStoredHeight * 3, 0.0);
    const double sx = width / kStoredWidth, sy = height / kStoredHeight;
    for (int oy = 0; oy < kStoredHeight; ++oy) {
        for (int ox = 0; ox < kStoredWidth; ++ox) {
            const double x0 = left + ox * sx, x1 = x0 + sx, y0 = oy * sy, y1 = y0 + sy;
            double sum[3] = {0, 0, 0};
            for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
                const double wy = std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y));
                for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
                    const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x)));
                    const uint8_t* p = &big.rgba[(static_cast<size_t>(y) * big.width + x) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
                }
            }
            for (int c = 0; c < 3; ++c)
                out[(static_cast<size_t>(oy) * kStoredWidth + ox) * 3 + c] = sum[c] / (sx * sy);
        }
    }
    return out;
}

double psnr(const std::vector<double>& shrunk, const RgbaPicture& stored) {
    double squares = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(kStoredWidth) * kStoredHeight; ++i)
        for (int c = 0; c < 3; ++c) {
            const double d = shrunk[i * 3 + c] - stored.rgba[i * 4 + c];
            squares += d * d;
        }
    const double mse = squares / (static_cast<double>(kStoredWidth) * kStoredHeight * 3);
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

RgbaPicture readFrame(const std::string& path) {
    RgbaPicture picture;
    std::string error;
    EXPECT_TRUE(readPng(path, picture, &error)) << error;
    return picture;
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

TEST(CaptureGolden, TwiceTheSizeShrunkByTwoMatchesTheStoredFrames) {
    const std::string dir = capture("capture_golden_1280", {"--size", "1280x960", "--from", "3000", "--to", "45001"});
    for (const Moment& moment : kMoments) {
        const RgbaPicture frame = readFrame(dir + "/" + frameName(moment.frame));
        ASSERT_EQ(frame.width, 1280);
        ASSERT_EQ(frame.height, 960);
        const RgbaPicture stored = readFrame(sourceDir() + "/tests/e2e/golden/" + moment.name + ".png");
        const double closeness = psnr(shrink(frame, 0, 1280, 960), stored);
        EXPECT_GE(closeness, kMinimumPsnr) << moment.name;
        std::printf("%s: %.1f dB\n", moment.name, closeness);
    }
}

TEST(CaptureGolden, WideFramesHaveBlackBarsBesideThePicture) {
    // 1920 x 1080: the 4:3 picture is 1440 x 1080 with 240 black columns on
    // either side. The first two moments are enough: every frame is laid out alike.
    const std::string dir = capture("capture_golden_1920", {"--size", "1920x1080", "--from", "3000", "--to", "17001"});
    for (const Moment& moment : {kMoments[0], kMoments[1]}) {
        const RgbaPicture frame = readFrame(dir + "/" + frameName(moment.frame));
        ASSERT_EQ(frame.width, 1920);
        ASSERT_EQ(frame.height, 1080);
        int barPixels = 0, blackBarPixels = 0;
        for (int y = 0; y < 1080; ++y)
            for (int x : {0, 1, 120, 238, 239, 1680, 1681, 1800, 1918, 1919}) {
                const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * 1920 + x) * 4];
                ++barPixels;
                blackBarPixels += p[0] == 0 && p[1] == 0 && p[2] == 0;
            }
        EXPECT_EQ(blackBarPixels, barPixels) << moment.name;
        const RgbaPicture stored = readFrame(sourceDir() + "/tests/e2e/golden/" + moment.name + ".png");
        const double closeness = psnr(shrink(frame, 240, 1440, 1080), stored);
        EXPECT_GE(closeness, kMinimumPsnr) << moment.name;
        std::printf("%s at 1920 x 1080: %.1f dB\n", moment.name, closeness);
    }
}

}  // namespace
