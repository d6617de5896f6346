#include "show/ShowTempo.h"

#include <cmath>

double beatsToMs(const ShowTempo& tempo, double beats) { return beats * 60000.0 / tempo.bpm; }

int64_t beatTimeMs(const ShowTempo& tempo, double beat) {
    return std::llround(static_cast<double>(tempo.offsetMs) + beatsToMs(tempo, beat));
}

double beatAt(const ShowTempo& tempo, int32_t ms) {
    return (static_cast<double>(ms) - tempo.offsetMs) * tempo.bpm / 60000.0;
}

int32_t nearestBeatMs(const ShowTempo& tempo, int32_t ms) {
    return static_cast<int32_t>(beatTimeMs(tempo, std::round(beatAt(tempo, ms))));
}

std::string formatBarBeat(const ShowTempo& tempo, int32_t ms) {
    // The last beat whose rounded time is not after ms: beat 3 at 128 bpm
    // (1406.25 ms) starts at 1406, where the unrounded beat is still 2.999.
    int64_t beat = static_cast<int64_t>(std::floor(beatAt(tempo, ms)));
    if (beatTimeMs(tempo, static_cast<double>(beat + 1)) <= ms) ++beat;
    else if (beatTimeMs(tempo, static_cast<double>(beat)) > ms) --beat;
    const int64_t perBar = tempo.beatsPerBar;
    const int64_t bar = (beat >= 0 ? beat / perBar : (beat - perBar + 1) / perBar);
    return std::to_string(bar + 1) + ":" + std::to_string(beat - bar * perBar + 1);
}
