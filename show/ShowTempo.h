#pragma once
// Musical time: beats and bars to milliseconds and back, by a show's tempo.
// A time is worked out from its own beat number, offset + beats * 60000 /
// bpm, and rounded once to the millisecond (half away from zero), so bar 200
// at 128 bpm lands on its millisecond as bar 1 does.
#include <cstdint>
#include <string>

#include "show/ShowModel.h"

constexpr double kMinShowBpm = 1.0, kMaxShowBpm = 999.0;
constexpr int32_t kMaxShowBeatsPerBar = 64;

// The length of `beats` beats in ms, exact (not rounded).
double beatsToMs(const ShowTempo& tempo, double beats);

// The show time of beat `beat` (from 0), rounded.
int64_t beatTimeMs(const ShowTempo& tempo, double beat);

// The beat (from 0, fractional) at show time `ms`.
double beatAt(const ShowTempo& tempo, int32_t ms);

// The show time of the beat nearest to `ms`.
int32_t nearestBeatMs(const ShowTempo& tempo, int32_t ms);

// "5:3": the bar and the beat in it at `ms`, both counted from 1.
std::string formatBarBeat(const ShowTempo& tempo, int32_t ms);
