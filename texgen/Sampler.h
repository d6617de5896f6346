#pragma once
// The wrapped bilinear sampler behind every warp and blur.
#include "texgen/GenLayer.h"

// Integer parts by truncation toward zero, both neighbours wrapped by masking,
// weights fx = u - ix and fy = v - iy; the four weighted terms are summed in
// double precision in the order (x1,y0), (x1,y1), (x0,y0), (x0,y1). The
// result is returned unrounded. Negative positions are not wrapped first:
// -0.5 blends pixels 0 and 1 with weights 1.5 and -0.5.
double sampleBilinear(const GenLayer& layer, float u, float v);
