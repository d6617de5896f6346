#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/picgen/Dither.h"
#include "tools/picgen/Pictures.h"
#include "tools/picgen/PixelFont.h"

// Both overlays are laid out as the corner of a full-screen poster: the
// rules that reach the right edge run on across the screen, the ones that
// reach the bottom edge run on down it, and the bottom-right texel is the
// colour of everything else.

namespace {

using namespace palette;

bool inRange(int32_t v, int32_t from, int32_t to) { return v >= from && v <= to; }

}  // namespace

void paintSunOverlay(Canvas& canvas) {
    static const int32_t kRules[][2] = {{62, 63}, {70, 72}, {79, 82}, {89, 93}};
    static const std::vector<Rgb> kSun = {paleYellow, sunYellow, orange, red};
    const std::string title = "VELTA";
    canvas.paintPixels([&](int32_t x, int32_t y) {
        Rgb c = cream;
        const double dx = x + 0.5 - 64, dy = y + 0.5 - 56;
        if (std::hypot(dx, dy) < 38) c = ditherRamp(kSun, (y - 18) / 76.0, bayer4(x, y));
        for (const auto& rule : kRules) {
            if (inRange(y, rule[0], rule[1]) && x >= 10) c = navy;
        }
        if (inRange(y, 5, 6)) c = orange;                         // runs across the top of the screen
        if (inRange(x, 10, 11)) c = navy;                         // runs down the left margin
        if (x == 14 && y >= 100) c = orange;                      // and beside it
        if (pixelTextLit(title, 20, 102, 2, x, y)) c = navy;
        return c;
    });
}

void paintWaveOverlay(Canvas& canvas) {
    const std::string credit = "TUNDRA WAVES";
    canvas.paintPixels([&](int32_t x, int32_t y) {
        Rgb c = navy;
        const double px = x + 0.5, py = y + 0.5;
        // A crescent moon, with rays below it that run on down the screen.
        const bool moon = std::hypot(px - 30, py - 26) < 12 && std::hypot(px - 35, py - 21.5) >= 10;
        if (moon) c = cream;
        if (y >= 112 && (x == 24 || x == 28 || x == 32)) c = x == 28 ? cream : iceBlue;
        if (pixelTextLit(credit, 50, 20, 1, x, y)) c = iceBlue;

        // Waves that calm into straight lines towards the right edge, where
        // they carry on across the screen.
        const double calm = 1 - std::clamp((px - 56) / 52, 0.0, 1.0);
        for (int k = 0; k < 8; ++k) {
            const double line = 48 + 8 * k + 3.2 * calm * calm * std::sin(px * 0.19 + k * 0.8);
            const bool accent = k == 3;
            const double half = accent ? 1.0 : 0.5;
            if (py >= line - half && py < line + half) c = accent ? orange : (k % 2 ? skyBlue : iceBlue);
        }
        return c;
    });
}
