#pragma once
// Source operations: each overwrites every value of its layer and reads
// nothing else. Values are stored as single precision; intermediate products
// and sums are double. Coordinates wrap by masking with width-1 / height-1.
#include <cstdint>

#include "texgen/GenLayer.h"

// D = value everywhere.
void Fill(GenLayer& layer, float value);
// Midpoint-displacement noise from ShortRandom(seed): amplitude starts at
// f = 1 / 2^smoothness (single) and is multiplied by f per square level;
// exactly width * height draws; unclamped.
void Plasma(GenLayer& layer, int32_t seed, float smoothness);
// Wrapped distance to the nearest of `count` random pixel positions, divided
// by sqrt(S), S = (1 - gain) * w * h / 8 (single); gain 1 gives non-finite values.
void Cells(GenLayer& layer, int32_t seed, int32_t count, float gain);
// 1 - q inside the disc q < 1, else 0, q = (dx^2 + dy^2) / (cx * cy) (single)
// around the real centre ((w-1)/2, (h-1)/2).
void Radial(GenLayer& layer);
// 1.0 where bit (x / size) & 7 of pattern row (y / size) & 7 is set, else 0.0;
// size 0 reads row 0, bit 0 everywhere.
void BitPattern(GenLayer& layer, int32_t size, const uint8_t* pattern);
// Triangle wave |2 * frac(|v| / 2) - 1| of v = phase + x * xStep + y * yStep,
// v accumulated in double along rows and columns.
void Ramp(GenLayer& layer, float phase, float xStep, float yStep);
