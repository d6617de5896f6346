#pragma once
// Peak signal-to-noise ratio over the red, green and blue channels (alpha is
// not compared), in dB against a peak of 255. Infinity for identical pictures.
#include "image/PixelImage.h"
#include "tools/pngio/PngFile.h"

// The two pictures must have the same size; -1 otherwise.
double psnr(const RgbaPicture& reference, const PixelImage& decoded);
