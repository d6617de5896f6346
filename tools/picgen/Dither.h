#pragma once
// Ordered (Bayer) dithering between the steps of a colour ramp: the crisp,
// even texture of pixel art. The 2 x 2 matrix lines up with the packer's
// 2 x 2 blocks, so a dithered area packs into a handful of codebook entries.
#include <cstdint>
#include <vector>

#include "tools/picgen/Colour.h"

// Thresholds in (0, 1) for pixel (x, y).
double bayer2(int32_t x, int32_t y);
double bayer4(int32_t x, int32_t y);

// The ramp's colour at t in 0..1, snapped to one of its steps by a threshold.
Rgb ditherRamp(const std::vector<Rgb>& steps, double t, double threshold);
