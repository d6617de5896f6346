#pragma once
// Dynamic resolution's decision: from the times frames take to make, the size
// the 4:3 picture is drawn at next. A pure calculation: no clock, no GL.
//
// The sizes are steps of the picture, 640 x 480 and then 160 x 120 more each,
// the top step being the picture at the output's own resolution (1440 x 1080
// on a 1920 x 1080 screen); no step lies below 640 x 480 unless the output's
// picture itself does. Frames are judged a window of kWindowFrames at a time:
// a window whose mean is near the display's refresh period or over it steps
// down (several steps at once when far over), one whose mean, scaled by the
// next step's pixels, still leaves a clear margin steps up one. Between the
// two the size stays, so it does not flicker between neighbours; the first
// window after a change is not judged (it holds the change itself).
#include <cstddef>
#include <cstdint>
#include <vector>

struct DrawSize {
    int width = 0;
    int height = 0;
    bool operator==(const DrawSize&) const = default;
};

class DrawSizeController {
public:
    static constexpr int kWindowFrames = 12;  // a fifth of a second at 60 Hz
    // The mean over a window, as a share of the period: at or over kDownAt it
    // steps down; predicted at the next step up, under kUpAt steps up.
    static constexpr double kDownAt = 0.92;
    static constexpr double kUpAt = 0.75;

    // `output`: the picture at the output's resolution (the top step, where
    // it starts); `periodUs`: the display's refresh period.
    DrawSizeController(DrawSize output, int64_t periodUs);

    // One frame drawn at size() took `workUs` to make (not counting any wait
    // for the display). Returns the size for the next frame.
    DrawSize frameDone(int64_t workUs);
    // Forgets the frames of the window so far (after a pause or a seek: they
    // say nothing about what comes).
    void restart();

    DrawSize size() const { return steps_[step_]; }
    bool atTop() const { return step_ + 1 == steps_.size(); }
    const std::vector<DrawSize>& steps() const { return steps_; }

private:
    double pixels(size_t step) const;

    std::vector<DrawSize> steps_;  // smallest first
    size_t step_;
    int64_t periodUs_;
    int frames_ = 0;
    int64_t sumUs_ = 0;
    bool settling_ = false;  // the window under way began with a change of size
};
