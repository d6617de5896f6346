#pragma once
// The H.264 encoder's settings for a video capture: --crf N and --preset NAME,
// handed to x264 as they are.
#include <string>
#include <string_view>

struct VideoQuality {
    int crf = 18;                      // 0 (lossless) to 51; lower is better and larger
    std::string preset = "ultrafast";  // x264's preset: slower ones make smaller files
};

// A whole number from 0 to 51, digits only (at most 9).
bool parseCrf(std::string_view text, int& crf);

// One of x264's presets, ultrafast to veryslow, and placebo.
bool isX264Preset(std::string_view name);

// The presets, fastest first, separated by ", " (for messages).
std::string x264PresetList();
