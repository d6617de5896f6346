#pragma once
// Colour operations on three layers taken as red, green and blue of one
// picture. At each position all inputs are read before the outputs are
// written in operand order (the later write stays where two name one layer).
#include "texgen/GenLayer.h"

// Hue rotation by hueShift turns, saturation times satFactor, value times
// valueFactor. s = delta / max (single; 0 when max <= 0); grey (s = 0) gives
// max * valueFactor in all three; hue in sextants 1..7 (red at 6), shifted
// by 6 * hueShift and wrapped once at >= 7 (compared in single); s', v', p,
// q, t single. Other intermediates double.
void HsvAdjust(GenLayer& red, GenLayer& green, GenLayer& blue, float hueShift, float satFactor, float valueFactor);
// red = e * redFactor, green = e * greenFactor, blue = e * blueFactor, e = source
void Tint(const GenLayer& source, GenLayer& red, GenLayer& green, GenLayer& blue, float redFactor, float greenFactor,
          float blueFactor);
// g = mask * brightest channel; each channel c becomes g + c * (1 - g)
void Brighten(const GenLayer& mask, GenLayer& a, GenLayer& b, GenLayer& c);
