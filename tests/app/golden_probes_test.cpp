// Probes of the captured show that do not come from velta's own renders, so
// that refreshing the golden frames cannot accept a wrong one: at the golden
// moments the picture is worked out here, from the timeline's tracks, the
// sprite's texture mapping and the blob's shape formula, and compared with
// what `velta --capture` drew.
//   3000 ms  the opening picture (slot 4), scale 4 and rotation -10 degrees,
//            drawn opaque: the whole frame, its centre pixel included, is
//            the picture sampled through that mapping;
//  31000 ms  the first generated picture (slot 5) at scale 3, opaque: the
//            whole frame again;
//  17000 ms  the blob over the first overlay, which pulses by its sine:
//            the overlay blended over white at that opacity everywhere the
//            blob is not, and the blob's bounding box where the frame
//            differs from that;
//  25000 ms  the blob and both overlays under the sunset picture half way
//            through its zoom, scale and opacity from their keyed curves:
//            the frame away from the blob, and the blob's box again;
//  45000 ms  only the blob on the white clear colour: its outline's bounding
//            box is that of the pixels its front faces cover, worked out
//            from its shape formula and random source, placed by its x and
//            y tracks;
//  other sizes: the 4:3 picture's black bars cover exactly the columns (or
//            rows) that the largest centred 4:3 rectangle leaves.
// Each probe also checks that a slightly wrong expectation fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "capture/ChildProcess.h"
#include "image/BuiltinImages.h"
#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/pngio/PngFile.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One frame of `velta --capture` at `ms` (a multiple of 100: 10 frames a
// second, as the golden frames), with `extra` arguments.
RgbaPicture captureFrame(int ms, const std::vector<std::string>& extra = {}) {
    const std::string dir = makeTempDir("golden_probe_" + std::to_string(ms));
    std::vector<std::string> arguments = {binaryDir() + "/velta", "--capture", dir + "/%04d.png", "--fps", "10",
                                          "--from", std::to_string(ms), "--to", std::to_string(ms + 1)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ChildProcess velta;
    EXPECT_TRUE(velta.start(arguments, false, dir + "/velta.log"));
    EXPECT_TRUE(velta.finish()) << readText(dir + "/velta.log");
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", ms / 100);
    RgbaPicture frame;
    std::string error;
    EXPECT_TRUE(readPng(dir + "/" + name, frame, &error)) << error;
    return frame;
}

// A texture as the sampler sees it: RGB rows, row 0 at t = 0, edges clamped.
struct Texels {
    int width = 0, height = 0;
    std::vector<double> rgb;
    bool linear = true;

    const double* at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    // Nearest or bilinear lookup at (s, t) with clamped edges.
    void sample(double s, double t, double out[3]) const {
        const double u = s * width, v = t * height;
        if (!linear) {
            const double* p = at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
            for (int c = 0; c < 3; ++c) out[c] = p[c];
            return;
        }
        const double x = u - 0.5, y = v - 0.5;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        for (int c = 0; c < 3; ++c)
            out[c] = (1 - fx) * (1 - fy) * at(x0, y0)[c] + fx * (1 - fy) * at(x0 + 1, y0)[c] +
                     (1 - fx) * fy * at(x0, y0 + 1)[c] + fx * fy * at(x0 + 1, y0 + 1)[c];
    }
};

Texels fromPacked(const PackedImage& packed) {
    PixelImage image;
    EXPECT_TRUE(decodePackedImage(packed, image));
    Texels texels;
    texels.width = image.width;
    texels.height = image.height;
    for (int i = 0; i < image.width * image.height; ++i) {
        const uint32_t p = image.pixels[i];  // B, G, R, A from bit 0
        texels.rgb.insert(texels.rgb.end(), {double((p >> 16) & 255), double((p >> 8) & 255), double(p & 255)});
    }
    return texels;
}

Texels fromPng(const std::string& path) {
    RgbaPicture picture;
    std::string error;
    EXPECT_TRUE(readPng(path, picture, &error)) << error;
    Texels texels;
    texels.width = picture.width;
    texels.height = picture.height;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        texels.rgb.insert(texels.rgb.end(), {double(picture.rgba[i]), double(picture.rgba[i + 1]),
                                             double(picture.rgba[i + 2])});
    return texels;
}

// An opaque sprite filling the 640 x 480 frame: the quad (-1..1 square,
// turned by `degrees` counter-clockwise and scaled, at depth -1 under the
// -1..1 frustum) shows the texture rectangle left/top/right/bottom. Each
// pixel centre is taken back through that mapping to its texture point.
std::vector<double> drawSprite(const Texels& texture, double scale, double degrees, double left, double top,
                               double right, double bottom) {
    std::vector<double> out(static_cast<size_t>(kWidth) * kHeight * 3);
    const double a = degrees * M_PI / 180.0;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            const double x = (px + 0.5) / kWidth * 2 - 1, y = 1 - (py + 0.5) / kHeight * 2;
            // Undo the scale, then the rotation.
            const double qx = (x * std::cos(a) + y * std::sin(a)) / scale;
            const double qy = (-x * std::sin(a) + y * std::cos(a)) / scale;
            const double s = left + (qx + 1) / 2 * (right - left), t = top + (1 - qy) / 2 * (bottom - top);
            texture.sample(s, t, &out[(static_cast<size_t>(py) * kWidth + px) * 3]);
        }
    return out;
}

struct Difference {
    double mean;      // per channel, of 255
    double farShare;  // share of pixels off by more than 24 in some channel
};

Difference compare(const RgbaPicture& frame, const std::vector<double>& expected) {
    double sum = 0;
    long far = 0;
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        double worst = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = std::fabs(frame.rgba[i * 4 + c] - expected[i * 3 + c]);
            sum += d;
            worst = std::max(worst, d);
        }
        far += worst > 24;
    }
    return {sum / (3.0 * kWidth * kHeight), double(far) / (kWidth * kHeight)};
}

// A frame matches the expected picture when it is close everywhere but at
// edges the two samplers round differently.
bool close(const Difference& d) { return d.mean < 2.0 && d.farShare < 0.005; }

std::string describe(const Difference& d) {
    return "mean difference " + std::to_string(d.mean) + ", " + std::to_string(100 * d.farShare) +
           "% of pixels off by more than 24";
}

// The rectangle (-256, -176, 640, 480) of a 128 x 128 texture: its 0..1
// range in the middle of the quad.
constexpr double kMiddleLeft = -2.0, kMiddleTop = -1.375, kMiddleRight = 3.0, kMiddleBottom = 2.375;

TEST(GoldenProbes, OpeningPictureAt3000IsTurnedMinus10AndScaled4) {
    // The opening's keys end at 3000 (rotation -10) and 4000 (scale 4, the
    // same value from 3000 on): both key values exactly.
    const RgbaPicture frame = captureFrame(3000);
    ASSERT_EQ(frame.width, kWidth);
    Texels texture = fromPacked(packedImage3);  // slot 4, sampled linear
    texture.linear = true;
    const Difference d =
        compare(frame, drawSprite(texture, 4.0, -10.0, kMiddleLeft, kMiddleTop, kMiddleRight, kMiddleBottom));
    EXPECT_TRUE(close(d)) << describe(d);
    // The centre pixel shows the picture's centre at any scale and angle.
    double centre[3];
    texture.sample(0.5, 0.5, centre);
    const uint8_t* shown = &frame.rgba[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], centre[c], 12.0) << "channel " << c;
    // Turned the other way, or a little larger, it is not the same frame.
    for (const auto& [scale, degrees] : {std::pair{4.0, 10.0}, std::pair{4.4, -10.0}, std::pair{4.0, -7.0}}) {
        const Difference wrong =
            compare(frame, drawSprite(texture, scale, degrees, kMiddleLeft, kMiddleTop, kMiddleRight, kMiddleBottom));
        EXPECT_FALSE(close(wrong)) << "scale " << scale << ", " << degrees << " degrees: " << describe(wrong);
    }
}

TEST(GoldenProbes, GeneratedPictureAt31000IsScaled3Upright) {
    // Keys (29000, 2.5), (31000, 3), (34000, 2) for scale and (29000, 0),
    // (31000, 1), (34000, 0) for alpha: at 31000 scale 3, fully opaque, over
    // the whole frame (the blob behind it hidden).
    const RgbaPicture frame = captureFrame(31000);
    ASSERT_EQ(frame.width, kWidth);
    // The vote picture as the generator makes it, not as the show draws it.
    const std::string dir = makeTempDir("golden_probe_vote");
    ChildProcess texgen;
    ASSERT_TRUE(texgen.start({binaryDir() + "/velta-texgen", "--builtin", "vote", "-o", dir + "/vote.png"}, false,
                             dir + "/texgen.log"));
    ASSERT_TRUE(texgen.finish()) << readText(dir + "/texgen.log");
    Texels texture = fromPng(dir + "/vote.png");
    texture.linear = true;
    const Difference d =
        compare(frame, drawSprite(texture, 3.0, 0.0, kMiddleLeft, kMiddleTop, kMiddleRight, kMiddleBottom));
    EXPECT_TRUE(close(d)) << describe(d);
    for (const double scale : {2.7, 3.3}) {
        const Difference wrong =
            compare(frame, drawSprite(texture, scale, 0.0, kMiddleLeft, kMiddleTop, kMiddleRight, kMiddleBottom));
        EXPECT_FALSE(close(wrong)) << "scale " << scale << ": " << describe(wrong);
    }
}

// The blob's shapes: one random source from state 1, eight draws per set.
struct Shapes {
    uint32_t state = 1;
    int from[8] = {}, to[8] = {};
    void reshuffle() {
        std::copy(std::begin(to), std::end(to), std::begin(from));
        for (int& p : to) {
            state = state * 214013u + 2531011u;
            p = static_cast<int>((state >> 16) & 0x7fff) % 5;
        }
    }
};

double power(double x, int n) {
    double result = 1.0;
    for (int i = 0; i < n; ++i) result *= x;
    return result;
}

double radius(const int p[8], float theta, float phi) {
    return power(std::cos(p[6] * phi), p[7]) + power(std::cos(p[2] * theta), p[3]) +
           power(std::sin(p[4] * phi), p[5]) + power(std::sin(p[0] * theta), p[1]);
}

struct Box {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    void add(double x, double y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

// The screen bounding box (pixels, y down) of what the blob's front faces
// cover at its local time `local`, seen at 10 frames a second from its first
// frame, at (x, y, -4).
Box blobBox(int local, double x, double y) {
    Shapes shapes;
    shapes.reshuffle();
    shapes.reshuffle();
    int lastShuffle = 0;
    for (int t = 0; t <= local; t += 100)
        if (t > lastShuffle + 400) {
            shapes.reshuffle();
            lastShuffle = t;
        }
    const double factor = (local - lastShuffle) / 400.0;
    const double tilt = std::sin(float(local) * 0.0005f) * -10.0 * M_PI / 180.0;
    const double turn = std::sin(float(local) * 0.000046860358f) * 10.0 * M_PI / 180.0;
    std::vector<double> sx(64 * 64), sy(64 * 64);
    for (int j = 0; j < 64; ++j)
        for (int k = 0; k < 64; ++k) {
            const float theta = float(j / 63.0f) * 3.1415927f, phi = float(k / 63.0f) * 6.2831855f;
            const double rFrom = radius(shapes.from, theta, phi), rTo = radius(shapes.to, theta, phi);
            const double r = rFrom + factor * (rTo - rFrom);
            double vx = r * std::sin(theta) * std::cos(phi), vy = r * std::cos(theta),
                   vz = r * std::sin(theta) * std::sin(phi);
            // The turn about y, then the tilt about x, then the place.
            const double tx = vx * std::cos(turn) + vz * std::sin(turn), tz = -vx * std::sin(turn) + vz * std::cos(turn);
            const double uy = vy * std::cos(tilt) - tz * std::sin(tilt), uz = vy * std::sin(tilt) + tz * std::cos(tilt);
            const double ex = tx + x, ey = uy + y, ez = uz - 4.0;
            EXPECT_GT(-ez, 1.0) << "a vertex before the near plane: the box would not be the outline's";
            sx[j * 64 + k] = (ex / -ez + 1) * kWidth / 2;
            sy[j * 64 + k] = (1 - ey / -ez) * kHeight / 2;
        }
    // The pixels whose centres the front faces cover: a spike thinner than
    // a pixel reaches no centre and shows nowhere.
    Box box;
    auto triangle = [&](int a, int b, int c) {
        // Counter-clockwise on screen (y up) faces the viewer; the rest is culled.
        const double area = (sx[b] - sx[a]) * (sy[a] - sy[c]) - (sx[c] - sx[a]) * (sy[a] - sy[b]);
        if (area <= 0) return;
        const double xs[3] = {sx[a], sx[b], sx[c]}, ys[3] = {sy[a], sy[b], sy[c]};
        const int x0 = std::max(0, int(std::floor(std::min({xs[0], xs[1], xs[2]}))));
        const int x1 = std::min(kWidth - 1, int(std::ceil(std::max({xs[0], xs[1], xs[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({ys[0], ys[1], ys[2]}))));
        const int y1 = std::min(kHeight - 1, int(std::ceil(std::max({ys[0], ys[1], ys[2]}))));
        auto edge = [&](int p, int q, double x, double y) {
            return (xs[q] - xs[p]) * (y - ys[p]) - (ys[q] - ys[p]) * (x - xs[p]);
        };
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                const double x = px + 0.5, y = py + 0.5;
                const double e0 = edge(0, 1, x, y), e1 = edge(1, 2, x, y), e2 = edge(2, 0, x, y);
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) {
                    box.add(px, py);
                    box.add(px + 1.0, py + 1.0);
                }
            }
    };
    for (int j = 0; j < 63; ++j)
        for (int k = 0; k < 63; ++k) {
            const int g = j * 64 + k;
            triangle(g, g + 64, g + 1);
            triangle(g + 64, g + 65, g + 1);
        }
    return box;
}

bool within(const Box& a, const Box& b, double tolerance) {
    return std::fabs(a.left - b.left) <= tolerance && std::fabs(a.top - b.top) <= tolerance &&
           std::fabs(a.right - b.right) <= tolerance && std::fabs(a.bottom - b.bottom) <= tolerance;
}

std::string text(const Box& b) {
    return std::to_string(b.left) + ", " + std::to_string(b.top) + " .. " + std::to_string(b.right) + ", " +
           std::to_string(b.bottom);
}

// The box of the pixels that differ from `background` by more than 24 in
// some channel, leaving out those `ignored` marks.
Box differingBox(const RgbaPicture& frame, const std::vector<double>& background,
                 const std::vector<bool>& ignored = {}) {
    Box box;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            const size_t i = static_cast<size_t>(py) * kWidth + px;
            if (!ignored.empty() && ignored[i]) continue;
            double worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(frame.rgba[i * 4 + c] - background[i * 3 + c]));
            if (worst > 24) {
                box.add(px, py);
                box.add(px + 1.0, py + 1.0);
            }
        }
    return box;
}

// `ignored` (empty: nothing) with every pixel from column `left` - 2 on
// added: what lies left of a box.
std::vector<bool> leftOf(double left, std::vector<bool> ignored = {}) {
    if (ignored.empty()) ignored.assign(static_cast<size_t>(kWidth) * kHeight, false);
    for (int py = 0; py < kHeight; ++py)
        for (int px = std::max(0, int(left) - 2); px < kWidth; ++px) ignored[static_cast<size_t>(py) * kWidth + px] = true;
    return ignored;
}

// The mean difference per channel (of 255) between the frame and `model`
// over the pixels `ignored` leaves.
double meanDifference(const RgbaPicture& frame, const std::vector<double>& model, const std::vector<bool>& ignored) {
    double sum = 0;
    long count = 0;
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        if (ignored[i]) continue;
        for (int c = 0; c < 3; ++c) sum += std::fabs(frame.rgba[i * 4 + c] - model[i * 3 + c]);
        ++count;
    }
    return sum / (3.0 * std::max(count, 1L));
}

// A keyed track: a cubic Hermite curve through the keys (time, value) with
// uniform Catmull-Rom tangents (half the difference of the two neighbours,
// at an end half the one difference, whatever the keys' spacing); before
// the first key its value, after the last the last.
double keyed(const std::vector<std::pair<int, double>>& keys, int time) {
    if (time < keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    const size_t last = keys.size() - 1;
    auto tangent = [&](size_t i) {
        return 0.5 * (keys[std::min(i + 1, last)].second - keys[i == 0 ? 0 : i - 1].second);
    };
    size_t i = 0;
    while (keys[i + 1].first <= time) ++i;
    const double u = double(time - keys[i].first) / (keys[i + 1].first - keys[i].first);
    return (2 * u * u * u - 3 * u * u + 1) * keys[i].second + (u * u * u - 2 * u * u + u) * tangent(i) +
           (3 * u * u - 2 * u * u * u) * keys[i + 1].second + (u * u * u - u * u) * tangent(i + 1);
}

// A sine track at `local` ms of its layer's clock.
double sine(double amplitude, double offset, double frequency, int local) {
    return std::sin(local * frequency * 2 * M_PI / 1000) * amplitude + offset;
}

// The first frames' clear colour, white.
std::vector<double> white() { return std::vector<double>(static_cast<size_t>(kWidth) * kHeight * 3, 255.0); }

// A full-screen overlay (rect 0,0,640,480 of a 128 x 128 texture measured
// 128 x 128: each texel one pixel from the top-left corner, the last row and
// column stretched over the rest), sampled nearest and blended at `alpha`
// over `under`.
void blendOverlay(std::vector<double>& under, const Texels& texture, double alpha) {
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            const double* texel = texture.at(px, py);
            double* pixel = &under[(static_cast<size_t>(py) * kWidth + px) * 3];
            for (int c = 0; c < 3; ++c) pixel[c] = alpha * texel[c] + (1 - alpha) * pixel[c];
        }
}

Texels nearest(const PackedImage& packed) {
    Texels texels = fromPacked(packed);
    texels.linear = false;
    return texels;
}

// The blob's place: its x track replaced at 29000 and 44000 (keys at 10.2 s
// -8 and 11.5 s 2 before that), its y keys looping every 400 ms from its
// start at 10200.
constexpr int kBlobStart = 10200;
double blobX(int local) { return keyed({{0, -8.0}, {1300, 2.0}}, local); }
double blobY(int local) { return keyed({{0, -1.0}, {50, -1.5}, {100, -1.0}, {400, -1.0}}, local % 400); }

TEST(GoldenProbes, BlobAt17000OverThePulsingOverlay) {
    // The first overlay from 14200, its sine clock started at 15200: opacity
    // 0.5 + 0.5 sin(2 pi 0.25 Hz 1.8 s), about 0.65. The blob, opaque, over it.
    const RgbaPicture frame = captureFrame(17000);
    ASSERT_EQ(frame.width, kWidth);
    const int local = 17000 - kBlobStart;
    const Texels overlay = nearest(packedImage1);
    auto background = [&](double alpha) {
        std::vector<double> picture = white();
        blendOverlay(picture, overlay, alpha);
        return picture;
    };
    const double alpha = sine(0.5, 0.5, 0.25, 17000 - 15200);
    const Box expected = blobBox(local, blobX(local), blobY(local));
    const Box drawn = differingBox(frame, background(alpha));
    EXPECT_TRUE(within(drawn, expected, 1.0)) << "drawn " << text(drawn) << ", worked out " << text(expected);
    // Away from the blob (left of its box) the frame is the overlay at that
    // opacity; at the opacity a second earlier or later it is not.
    auto leftOfBlob = [&](const std::vector<double>& picture) {
        return differingBox(frame, picture, leftOf(expected.left));
    };
    const Box stray = leftOfBlob(background(alpha));
    EXPECT_GT(stray.left, stray.right) << "pixels off the overlay at " << alpha << ": " << text(stray);
    for (const int off : {-1000, 1000}) {
        const double other = sine(0.5, 0.5, 0.25, 17000 - 15200 + off);
        const Box wrong = leftOfBlob(background(other));
        EXPECT_LE(wrong.left, wrong.right) << "the overlay at " << other << " matched too";
    }
    for (const auto& [x, y] : {std::pair{blobX(local) - 0.05, blobY(local)}, std::pair{blobX(local), blobY(local) - 0.05}})
        EXPECT_FALSE(within(drawn, blobBox(local, x, y), 1.0)) << "x " << x << ", y " << y;
}

TEST(GoldenProbes, BlobAt25000UnderTheSunsetZoom) {
    // Both overlays (the second from 20200, its clock from 21200) under the
    // sunset, whose keys (24000, 32), (25600, 8), (26000, 1), ... give scale
    // about 16.8 and (24000, 0), (26000, 1), (29000, 0) opacity 0.5625; the
    // blob between the overlays and the sunset.
    const RgbaPicture frame = captureFrame(25000);
    ASSERT_EQ(frame.width, kWidth);
    const int local = 25000 - kBlobStart;
    const Texels overlayA = nearest(packedImage1), overlayB = nearest(packedImage2), sunset = nearest(packedImage0);
    const double alphaA = sine(0.5, 0.5, 0.25, 25000 - 15200), alphaB = sine(0.4, 0.4, 0.25, 25000 - 21200);
    const std::vector<std::pair<int, double>> scaleKeys = {{24000, 32}, {25600, 8}, {26000, 1}, {28000, 2}, {29000, 0.1}};
    const std::vector<std::pair<int, double>> alphaKeys = {{24000, 0}, {26000, 1}, {29000, 0}};
    auto picture = [&](double scale, double alpha) {
        std::vector<double> under = white();
        blendOverlay(under, overlayA, alphaA);
        blendOverlay(under, overlayB, alphaB);
        const std::vector<double> over = drawSprite(sunset, scale, 0.0, 0.0, 0.0, 1.0, 1.0);
        for (size_t i = 0; i < under.size(); ++i) under[i] = alpha * over[i] + (1 - alpha) * under[i];
        return under;
    };
    const double scale = keyed(scaleKeys, 25000), alpha = keyed(alphaKeys, 25000);
    // Where the sunset's texels meet, a pixel centre a hair from the edge
    // may fall on either: those columns and rows are left out.
    std::vector<bool> edges(static_cast<size_t>(kWidth) * kHeight, false);
    auto texel = [&](double pixel, int size) { return std::floor(((pixel / size * 2 - 1) / scale + 1) / 2 * 256); };
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            edges[static_cast<size_t>(py) * kWidth + px] =
                texel(px - 0.25, kWidth) != texel(px + 1.25, kWidth) ||
                texel(py - 0.25, kHeight) != texel(py + 1.25, kHeight);
    const Box expected = blobBox(local, blobX(local), blobY(local));
    const Box drawn = differingBox(frame, picture(scale, alpha), edges);
    EXPECT_TRUE(within(drawn, expected, 2.0)) << "drawn " << text(drawn) << ", worked out " << text(expected);
    for (const auto& [x, y] : {std::pair{blobX(local) - 0.05, blobY(local)}, std::pair{blobX(local), blobY(local) - 0.05}})
        EXPECT_FALSE(within(drawn, blobBox(local, x, y), 2.0)) << "x " << x << ", y " << y;
    // Left of the blob the frame is the model: no pixel far off, and within
    // rounding on the whole. With the keys joined by straight lines (scale
    // 17: the texels' edges a few pixels off; opacity 0.5) it is not.
    const std::vector<bool> awayFromBlob = leftOf(expected.left, edges);
    auto fits = [&](double withScale, double withAlpha) {
        const std::vector<double> model = picture(withScale, withAlpha);
        const Box far = differingBox(frame, model, awayFromBlob);
        const double mean = meanDifference(frame, model, awayFromBlob);
        return std::pair{far.left > far.right && mean < 1.5,
                         "far off " + text(far) + ", mean difference " + std::to_string(mean)};
    };
    const auto [fit, how] = fits(scale, alpha);
    EXPECT_TRUE(fit) << "scale " << scale << ", opacity " << alpha << ": " << how;
    for (const auto& [wrongScale, wrongAlpha] : {std::pair{17.0, alpha}, std::pair{scale, 0.5}})
        EXPECT_FALSE(fits(wrongScale, wrongAlpha).first) << "scale " << wrongScale << ", opacity " << wrongAlpha;
}

TEST(GoldenProbes, BlobAt45000SitsWhereItsTracksPutIt) {
    // At 45000 the picture's alpha is 0 (keys (39000, 0), (41000, 1),
    // (44000, 0)): the blob alone on white. Its local time is 34800; its x
    // keys (33800, -2), (35800, 8) give 3 half way, and its y loop
    // (34800 mod 400 = 0, plus 10200) the first key, -1.
    const RgbaPicture frame = captureFrame(45000);
    ASSERT_EQ(frame.width, kWidth);
    const Box drawn = differingBox(frame, white());
    const Box expected = blobBox(34800, 3.0, -1.0);
    EXPECT_TRUE(within(drawn, expected, 1.0)) << "drawn " << text(drawn) << ", worked out " << text(expected);
    // A little to the left or lower, it is not the same frame.
    for (const auto& [x, y] : {std::pair{2.95, -1.0}, std::pair{3.0, -1.05}})
        EXPECT_FALSE(within(drawn, blobBox(34800, x, y), 1.0)) << "x " << x << ", y " << y;
}

TEST(GoldenProbes, BlackBarsCoverExactlyWhatThePictureLeaves) {
    // The opening at 3000 fills its picture with no black pixel, so every
    // column (row) outside the largest centred 4:3 rectangle is black and
    // every one inside is not. Sizes with bars left and right, one column
    // wide, one whose picture's width rounds up (642.67 columns), and above
    // and below.
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{642, 480}, Size{1280, 720}, Size{648, 482}, Size{800, 800}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const bool wide = size.width * 3 > size.height * 4;
        // The picture's side along the bars, rounded half up.
        const int across = wide ? (size.height * 4 * 2 + 3) / 6 : (size.width * 3 * 2 + 4) / 8;
        const int length = wide ? size.width : size.height;
        const int first = (length - across) / 2, last = first + across - 1;
        const RgbaPicture frame = captureFrame(3000, {"--size", std::to_string(size.width) + "x" +
                                                                std::to_string(size.height)});
        ASSERT_EQ(frame.width, size.width);
        ASSERT_EQ(frame.height, size.height);
        ASSERT_GT(first, 0);
        auto blackLine = [&](int line) {  // a column when wide, else a row: 1 all black, 0 none, -1 mixed
            int black = 0, count = wide ? size.height : size.width;
            for (int i = 0; i < count; ++i) {
                const int x = wide ? line : i, y = wide ? i : line;
                const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * size.width + x) * 4];
                black += p[0] == 0 && p[1] == 0 && p[2] == 0;
            }
            return black == count ? 1 : black == 0 ? 0 : -1;
        };
        for (int line = 0; line < length; ++line) {
            const int expected = line < first || line > last ? 1 : 0;
            ASSERT_EQ(blackLine(line), expected) << (wide ? "column " : "row ") << line << "; the picture spans "
                                                 << first << " .. " << last;
        }
    }
}

}  // namespace
