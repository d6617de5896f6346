#pragma once
// Filters over neighbouring values. Except for ZoomBlur the destination must
// be a different layer from the source (nothing is copied first); the
// validator refuses programs that name one layer for both.
#include <cstdint>

#include "texgen/GenLayer.h"

// dst = sum over rows j (above, same, below) and columns i (left, same,
// right) of weights[3j + i] * src, accumulated in double in that order.
void Convolve3x3(GenLayer& dst, const GenLayer& src, const float* weights);
// Mean of the 2r + 1 wrapped values centred on x: a running sum in double
// multiplied by k = 1 / (2r + 1) (single); cost independent of r.
void BlurX(GenLayer& dst, const GenLayer& src, int32_t radius);
// As BlurX along each column.
void BlurY(GenLayer& dst, const GenLayer& src, int32_t radius);
// Box blur along lines of angleDegrees (0..180, above 90 taken as negative):
// shallow lines (|A| < 45) step one column at a time, steep lines one row;
// samples through sampleBilinear with coordinates stored single and brought
// non-negative by whole sizes; the running sum stored single after every
// step; each value is written once where its line crosses it. A slope of 0
// is exactly BlurX (shallow) or BlurY (steep).
void BlurAngle(GenLayer& dst, const GenLayer& src, int32_t radius, float angleDegrees);
// In place: L = old + mix * (L sampled at the point pull of the way from
// (x, y) to the centre - old), visited outwards from the centre
// (trunc((w-1) * centreX), trunc((h-1) * centreY)) in four quadrant passes,
// so the smear accumulates along rays.
void ZoomBlur(GenLayer& layer, float centreX, float centreY, float mix, float pull);
