#pragma once
#include "image/PixelImage.h"

// Six-band colour ramp down the image, darkened towards the left and right
// edges; alpha 0. The image must be allocated and at least 2 wide.
void fillGradient(PixelImage& image);
