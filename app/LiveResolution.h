#pragma once
// Dynamic resolution in the live full screen: each frame's time goes to the
// controller (app/DrawSizeController.h), and the size it asks for is drawn
// from the next pass on: the picture off-screen at that size and scaled up
// into the window's picture, or at the top step straight into the window.
// A still picture (paused) has no refresh to keep up with: it is drawn at the
// output's own resolution.
#include <cstdint>
#include <functional>

#include "app/DrawSizeController.h"
#include "app/FrameLoop.h"

class GLWindow;

class LiveResolution {
public:
    using Microseconds = std::function<int64_t()>;  // a steady clock

    // `still`: whether the picture stands still now; `shown`: told each size
    // drawn from then on. A test gives its own clock.
    LiveResolution(GLWindow& window, std::function<bool()> still, std::function<void(DrawSize)> shown,
                   Microseconds clock = steadyMicroseconds);

    // Wraps the hooks' beforePass and present (both must be set): attach
    // last, so the frame's time is the pass's own work and nothing else.
    // `swapWaits`, asked each frame: the present's swap waits for the
    // display's refresh, so the frame's time ends before it, once its drawing
    // is done; otherwise the swap is work of the frame's (a software
    // display's copy) and the time ends after it.
    void attach(FrameLoopHooks& hooks, std::function<bool()> swapWaits = [] { return false; });

    static int64_t steadyMicroseconds();

private:
    void beforePass();
    void frameDone();
    // Before the first frame at a new output size: the scaled copy made once
    // (its first use is slow on a software renderer) and its cost told to
    // the controller.
    void prepareCopy();
    DrawSize outputPicture() const;

    GLWindow& window_;
    std::function<bool()> still_;
    std::function<void(DrawSize)> shown_;
    Microseconds clock_;
    DrawSizeController controller_;
    DrawSize drawn_;            // what the window draws at now (0 x 0: not set yet)
    int64_t passStart_ = 0;
    bool measuring_ = false;    // the pass under way counts
    bool copyPrepared_ = false;
    bool fixed_ = false;        // no off-screen picture can be made: the output's size only
};
