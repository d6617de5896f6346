#pragma once
// A capture frame rate as an exact fraction (60, or 60000/1001), and the
// time of each frame on it.
#include <cstdint>
#include <string>

struct FrameRate {
    int64_t numerator = 60;
    int64_t denominator = 1;
};

// "N" or "N/D" with positive integers; false for anything else.
bool parseFrameRate(const std::string& text, FrameRate& rate);

// Frame k is drawn at floor(k * 1000 / rate) milliseconds.
int32_t frameTimeMs(int64_t frame, const FrameRate& rate);

// The number of frames whose time lies below endMs.
int64_t framesBefore(int32_t endMs, const FrameRate& rate);
