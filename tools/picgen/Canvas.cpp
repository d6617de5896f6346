/*
 * Fills a row-by-row buffer of colours from a shading function, then converts it to bytes for the
 * PNG writer. Values stay unrounded doubles until that last step.
 */
#include "tools/picgen/Canvas.h"

#include "tools/pngio/PngFile.h"

Canvas::Canvas(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void Canvas::paintPixels(const std::function<Rgb(int32_t, int32_t)>& shade) {
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) at(x, y) = shade(x, y);
    }
}

void Canvas::paintSmooth(int samples, const std::function<Rgb(double, double)>& shade) {
    const double step = 1.0 / samples;
    // Needs samples of at least 1. With 2, step is 0.5 and weight 0.25, so pixel 0 is sampled at
    // 0.25 and 0.75 each way.
    const double weight = 1.0 / (samples * samples);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            Rgb sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    sum = add(sum, shade(x + (sx + 0.5) * step, y + (sy + 0.5) * step), weight);
                }
            }
            at(x, y) = sum;
        }
    }
}

namespace {
// Clamps before the cast, because converting an out-of-range double to uint8_t is undefined: 300
// gives 255, -3 gives 0, 254.5 gives 255.
uint8_t toByte(double v) { return static_cast<uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)); }
}  // namespace

bool Canvas::writePng(const std::string& path, std::string* error) const {
    std::vector<uint8_t> rows;
    rows.reserve(pixels_.size() * 3);
    for (const Rgb& p : pixels_) {
        rows.push_back(toByte(p.r));
        rows.push_back(toByte(p.g));
        rows.push_back(toByte(p.b));
    }
    return ::writePng(path, width_, height_, 3, rows.data(), error);
}
