#pragma once
// The shapes of a repeating wave: one row each, read by the show reader
// (wave ... shape=NAME), velta --print-language and the document's check.
#include <cstddef>
#include <cstdint>

enum class WaveShape : uint8_t { Sine, Triangle, Square, Saw };

struct WaveShapeRow {
    const char* name;
    WaveShape shape;
    const char* meaning;
};

extern const WaveShapeRow kWaveShapes[];
extern const size_t kWaveShapeCount;

// The shape from -1 to 1 at `x` periods from its start (any x; it repeats
// every period).
double waveShapeValue(WaveShape shape, double x);
