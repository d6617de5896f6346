#pragma once
// A photo-like landscape drawn from a seed, for the packer's tests and its
// benchmark: a graded sky with clouds, fractal hills in haze, a textured
// meadow with trees, a lake with broken reflections and a little sensor
// noise, so that hardly two 2x2 blocks are alike at any size.
#include <cstdint>

#include "tools/pngio/PngFile.h"

RgbaPicture syntheticLandscape(int32_t width, int32_t height, uint32_t seed);
