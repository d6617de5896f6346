#pragma once
// Per-position combining of layers of one size. Every input of a position is
// read before its output is written, so a layer may be both source and
// destination. Sums and products in double, stored as single; never clamped.
#include "texgen/GenLayer.h"

// dst = src + dst
void Add(GenLayer& dst, const GenLayer& src);
// dst = dst - src
void Subtract(GenLayer& dst, const GenLayer& src);
// dst = src * dst
void Multiply(GenLayer& dst, const GenLayer& src);
// dst = src where src > dst (strict: equal values and NaN leave dst)
void Max(GenLayer& dst, const GenLayer& src);
// dst = src where src < dst (strict: equal values and NaN leave dst)
void Min(GenLayer& dst, const GenLayer& src);
// dst = a1 * b1 + a2 * b2 + a3 * b3, summed in that order
void Dot3(GenLayer& dst, const GenLayer& a1, const GenLayer& a2, const GenLayer& a3, const GenLayer& b1,
          const GenLayer& b2, const GenLayer& b3);
// dst = (1 - t) * src + t * dst
void Mix(GenLayer& dst, const GenLayer& src, float t);
// dst = (1 - mask) * src + mask * dst
void MaskMix(GenLayer& dst, const GenLayer& src, const GenLayer& mask);
