#pragma once
// What `velta --capture` was asked for.
#include <cstdint>
#include <string>

#include "capture/FrameRate.h"
#include "capture/VideoQuality.h"

struct CaptureSettings {
    std::string path;   // a video file, or PNG files with a %d / %0Nd frame number
    FrameRate rate;     // 60 frames a second unless --fps
    // Frames with fromMs <= t < toMs are written; the show is simulated from 0.
    int32_t fromMs = 0;
    int32_t toMs = INT32_MAX;
    int width = 640;    // --size WxH: both even
    int height = 480;
    std::string musicPath = "tundrawaves.mp3";  // --music FILE
    bool musicChosen = false;                   // named with --music: it must be usable
    VideoQuality video;  // --crf, --preset
    bool quiet = false;  // --quiet: no progress, no closing line (errors only)
};
