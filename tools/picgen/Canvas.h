#pragma once
// A picture being drawn: RGB doubles per pixel, row 0 at the top, written
// out as 8-bit PNG by rounding.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/picgen/Colour.h"

class Canvas {
public:
    Canvas(int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    Rgb& at(int32_t x, int32_t y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Rgb& at(int32_t x, int32_t y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Every pixel from a function of the pixel's integer position (pixel
    // art: one sample at the pixel's centre, dithering by position).
    void paintPixels(const std::function<Rgb(int32_t x, int32_t y)>& shade);
    // Every pixel as the mean of samples x samples evaluations of a function
    // of continuous position (pixel (x, y) spans x..x+1, y..y+1).
    void paintSmooth(int samples, const std::function<Rgb(double x, double y)>& shade);

    bool writePng(const std::string& path, std::string* error) const;

private:
    int32_t width_;
    int32_t height_;
    std::vector<Rgb> pixels_;
};
