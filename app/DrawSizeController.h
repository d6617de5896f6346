#pragma once
// Dynamic resolution's decision: from the times frames take to make, the size
// the 4:3 picture is drawn at next. A pure calculation: no clock, no GL.
//
// The sizes are steps of the picture, 640 x 480 and then 160 x 120 more each,
// the top step being the picture at the output's own resolution (1440 x 1080
// on a 1920 x 1080 screen); no step lies below 640 x 480 unless the output's
// picture itself does. Frames are judged a window of kWindowFrames at a time
// (the window's slowest frame left out: one hitch is no slowness), and each
// judged window is that size's measured cost, kept per size.
//
// Two windows in a row at or over kDownAt of the refresh period (kTopDownAt
// at the top; one far
// over, or one during a try) step down: back to the
// size it came from when it had just stepped up, else to the largest smaller
// step whose recent measured cost fits, or, unmeasured, whose cost would by
// the drawing's share scaled by its pixels plus the scaled copy (several
// steps at once when far over). Stepping up goes by
// what sizes really cost, not by their pixels (a frame's cost has parts that
// do not shrink with the size, and the top step has no scaled copy at all):
// kHoldFrames after a step down, and after each judged window that finds the
// size fits, the next size up is tried when the current one has room (the
// top instead when the next is barred, and whatever the room: without a
// copy it may cost less; the top at once when its own cost, moved by the
// load since, would be in time, or the drawing here scaled to it fits), and kept when its measured cost fits a short
// window and then a whole one (a failed try goes back, and a size it goes back
// to that is late too steps down in turn). A
// size left is barred for kHoldFrames; one that failed a try for
// kRetryFrames (twice as long after each failed try, up to kLongestRetry),
// and for up to four times that while its measured cost, moved by how the
// show's load per pixel has changed since (told by how each size drawn since
// cost against what its own last cost predicted), does not fit; the top past a barred step is tried
// only while that estimate is not half a period over. A size that
// does not fit is not tried over and over (no flip-flop); one that fits
// again once the show's busy part is over is found.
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
    // For the first kStartFrames and until a size fits, windows this short
    // (after the first frame, which makes the scene's textures), so that the
    // first second is drawn at a size the machine holds: a window over steps
    // down at once, also when the show's first moments grow dearer. A try
    // up is judged on one as well, and then on a whole window before it is
    // kept.
    static constexpr int kStartWindowFrames = 4;
    static constexpr int kStartFrames = 60;
    // Frames after a change of size that are not judged: they hold the
    // change itself (a new framebuffer).
    static constexpr int kSettleFrames = 2;
    // Shares of the period: a window at or over kDownAt steps down (at the
    // top kTopDownAt, a whole period: its swap hands the picture to the
    // display server, which works on it while the next frame is drawn, so
    // frames a little under a period still come at the display's rate and
    // the picture stays sharp; a scaled frame's time holds the scaling
    // too, so it keeps a margin); a size fits, and is stepped up to
    // without a try, under kFitsAt.
    static constexpr double kDownAt = 0.97;
    static constexpr double kTopDownAt = 1.0;
    static constexpr double kFitsAt = 0.88;
    // In frames (a second at 60 Hz, then two, up to eight).
    static constexpr int kHoldFrames = 60;
    static constexpr int kRetryFrames = 120;
    static constexpr int kLongestRetry = 480;

    // `output`: the picture at the output's resolution (the top step, where
    // it starts); `periodUs`: the display's refresh period.
    DrawSizeController(DrawSize output, int64_t periodUs);

    // One frame drawn at size() took `workUs` to make (not counting any wait
    // for the display). Returns the size for the next frame.
    DrawSize frameDone(int64_t workUs);
    // What the scaled copy into the output's picture costs, measured before
    // the first frame from the smallest step and from the one below the top
    // (0: unknown); a step between pays what its pixels put between the
    // two (the server's copy reads the picture back: more pixels, more
    // cost). Every step below the top pays it on top of its drawing, so a
    // step down to a size never measured is chosen by its drawing's share
    // scaled by the pixels, plus its copy. Without it a step down from the
    // top could land on a size slower than the top.
    void setCopyCosts(int64_t smallestUs, int64_t belowTopUs);
    // Forgets the frames of the window so far (after a pause or a seek: they
    // say nothing about what comes).
    void restart();

    DrawSize size() const { return steps_[step_]; }
    bool atTop() const { return step_ + 1 == steps_.size(); }
    const std::vector<DrawSize>& steps() const { return steps_; }
    // The last measured cost of a step, in periods (negative: never drawn).
    double measuredCost(size_t step) const { return steps_.size() > step ? costs_[step].periods : -1.0; }

private:
    struct Cost {
        double periods = -1.0;     // the mean of its last judged window
        int64_t measuredAt = 0;    // frame count then
        int64_t barredUntil = 0;   // not tried again before this frame count
        int retryFrames = kRetryFrames;
        double load = 0.0;         // the show's load then
        // After a failed try: until when it stays barred while its cost
        // under the load now does not fit.
        int64_t estimateUntil = 0;
    };

    bool starting() const { return starting_ || frame_ < kStartFrames; }
    double pixels(size_t step) const;
    // The scaled copy's cost at a step, in periods (none at the top).
    double copy(size_t step) const;
    // What a window of `mean` here would cost at the top: its drawing
    // (the copy taken off) scaled by the pixels.
    double drawnAtTop(double mean) const;
    double megapixels(size_t step) const;
    void judge(double mean);
    size_t stepDownTarget(double mean) const;
    bool barred(size_t step) const;
    // A step's measured cost scaled to the show's load now (negative: never
    // measured).
    double estimate(size_t step) const;
    void change(size_t step);

    std::vector<DrawSize> steps_;  // smallest first
    std::vector<Cost> costs_;      // per step
    size_t step_;
    int64_t periodUs_;
    int64_t frame_ = 0;         // frames done
    int64_t holdUntil_ = 0;     // no try up before this frame count
    size_t triedFrom_ = 0;      // the step a try up came from
    bool trying_ = false;       // the size is a try up, not yet held
    bool tryHeld_ = false;      // the try passed its short window: a whole one decides
    bool overBefore_ = false;   // the window before was over, not far
    bool starting_ = true;      // no size has fitted yet
    // The show's load, in periods per megapixel: the sum of how much more
    // each window cost than its size's estimate said, per pixel of that size
    // (the part of a frame's cost that grows with the show's load is its
    // pixels'; the rest, such as the copy, stays). A cost measured under one
    // load, plus that change since times its own pixels, estimates that
    // size's cost now.
    double load_ = 0.0;
    // The copy's cost in periods at the smallest step and the one below the top.
    double copySmallest_ = 0.0, copyBelowTop_ = 0.0;
    int settle_ = 1;            // frames still to skip
    int frames_ = 0;            // in the window so far
    int64_t sumUs_ = 0;
    int64_t slowestUs_ = 0;
};
