#pragma once
// The window title as a status line while someone works on the show: the
// show time, the frame rate and the transport's state, a few times a second.
// A plain run (no transport option, no key used, no fault in the show being
// edited, not --no-vsync) keeps the title "velta".
#include <cstdint>
#include <string>

#include "compat/win32.h"

class Transport;

// "velta  24.310 s  58 fps  960x720  paused  loop 24.000-30.000 s  speed 0.5
// end moved to 30.000 s"; the parts after the frame rate only when they apply
// (the size drawn while dynamic resolution chooses it; the end a save moved
// the transport back to); with a tempo the bar and beat come first
// ("velta  5:3  8.750 s  60 fps  paused").
std::string statusTitle(const Transport& transport, double framesPerSecond, const std::string& drawnSize = "");

class StatusTitle {
public:
    // `always`: the status from the first frame on, used or not.
    explicit StatusTitle(HWND window, bool always = false) : window_(window), always_(always) {}

    // After each presented frame, with the tick count (ms) now. Counts the
    // frame and, every quarter second once the transport has been used (or
    // always), writes the title when it changed.
    void framePresented(const Transport& transport, uint32_t ticks);
    // After a key: shows the new state at once, with the last frame rate.
    void refresh(const Transport& transport);
    // A fault in the show being edited, kept at the end of the title until
    // it is cleared (with an empty one); shown at once.
    void setFault(const Transport& transport, const std::string& fault);
    // The size the picture is drawn at now ("960x720"), in the title from
    // its next change on.
    void setDrawnSize(const std::string& size) { drawnSize_ = size; }

private:
    void show(const Transport& transport);

    HWND window_;
    bool always_;
    bool counting_ = false;
    uint32_t windowStart_ = 0;  // ticks at the start of the counting window
    int frames_ = 0;
    double framesPerSecond_ = 0.0;
    std::string shown_;
    std::string fault_;
    std::string drawnSize_;
};
