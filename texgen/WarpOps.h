#pragma once
// Warps: each destination value is the source sampled through sampleBilinear
// at a computed single-precision position. The destination must not be the
// source; the coordinate layers may be the destination (read only at the
// position about to be written).
#include <cstdint>

#include "texgen/GenLayer.h"

// u = x + ampH * w * sin(2pi * freqH * (y + phaseH) / (w - 1)), v likewise
// with h, freqV, x + phaseV; 2pi = 6.2831855f; y + phaseH, w - 1 and the
// frequencies single, the rest double; u, v single, brought into [0, w-1) by
// whole widths.
void SineWarp(GenLayer& dst, const GenLayer& src, int32_t freqH, int32_t freqV, float ampH, float ampV, float phaseH,
              float phaseV);
// dst = src at (frac(U) * (w - 1), frac(V) * (h - 1)), frac keeping the sign.
void Lookup(GenLayer& dst, const GenLayer& src, const GenLayer& uLayer, const GenLayer& vLayer);
// dst = src at (x + (w - 1) * X * strength, y + (h - 1) * Y * strength).
void Displace(GenLayer& dst, const GenLayer& src, const GenLayer& xOffset, const GenLayer& yOffset, float strength);
