/*
 * Holds the table of shape names and maps a position in periods to a height from -1 to 1.
 */
#include "anim/WaveShape.h"

#include <cmath>

const WaveShapeRow kWaveShapes[] = {
    {"sine", WaveShape::Sine, "starts at its middle going up"},
    {"triangle", WaveShape::Triangle, "straight up and down; starts at its middle going up"},
    {"square", WaveShape::Square, "high for the first half of each period, low for the second"},
    {"saw", WaveShape::Saw, "from its lowest straight up to its highest, then back at once"},
};
const size_t kWaveShapeCount = sizeof kWaveShapes / sizeof kWaveShapes[0];

double waveShapeValue(WaveShape shape, double x) {
    // floor rounds down, not toward zero, so an x before the start wraps too: -0.25 gives 0.75.
    const double f = x - std::floor(x);  // 0 <= f < 1
    switch (shape) {
    case WaveShape::Sine:
        return std::sin(f * 2.0 * 3.14159265358979323846);
    case WaveShape::Triangle:
        // The three lines meet at the turns: 1 at f = 0.25, -1 at f = 0.75.
        return f < 0.25 ? 4.0 * f : f < 0.75 ? 2.0 - 4.0 * f : 4.0 * f - 4.0;
    case WaveShape::Square:
        return f < 0.5 ? 1.0 : -1.0;
    case WaveShape::Saw:
        return 2.0 * f - 1.0;
    }
    return 0.0;
}
