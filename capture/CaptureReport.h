#pragma once
// What a capture tells whoever ran it, on stderr: how far it is while it
// runs, and at the end one line naming what was written. A person at a
// terminal sees one progress line rewritten in place; a script (stderr a
// pipe or a file) gets a whole line now and then, few enough for a log.
// Only the texts and their timing: the capture prints them.
#include <cstdint>
#include <string>

#include "capture/CaptureOutput.h"
#include "capture/FrameRate.h"

// "frame 600 of 2760 (21%), 61.3 frames/s, 35 s left": `done` of `total`
// frames after `seconds` of wall time; the rate and the time left once a
// frame is done.
std::string captureProgressText(int64_t done, int64_t total, double seconds);

// How often a progress line is due.
class CaptureProgressPace {
public:
    // On a terminal four times a second; otherwise every kLogInterval.
    explicit CaptureProgressPace(bool terminal);
    // `seconds` since the capture started: true when a line is due now,
    // which then counts as shown.
    bool due(double seconds);

    static constexpr double kLogInterval = 10.0;

private:
    double interval_;
    double next_;
};

// What a completed capture wrote.
struct CaptureSummary {
    CaptureKind kind = CaptureKind::Video;
    // Video, Stream: the path, or empty for standard output. Frames: the first
    // file's name; Picture: the picture's.
    std::string name;
    std::string lastName;  // Frames: the last file's name
    int64_t frames = 0;
    FrameRate rate;
    int32_t firstMs = 0;   // Picture: the show time of its frame
    bool audio = false;    // Video, Stream: with a soundtrack
    double seconds = 0;    // the capture's wall time
};

// The closing line, without the program's name:
//   "wrote show.mp4: 2760 frames, 46.000 s, with audio, in 15.2 s"
//   "wrote to standard output: 60 frames, 1.000 s, without audio, in 2.0 s"
//   "wrote f/00000.png to f/02759.png: 2760 frames, 46.000 s, in 15.2 s"
//   "wrote shot.png: the frame at 24.000 s, in 0.4 s"
std::string captureSummaryText(const CaptureSummary& summary);
