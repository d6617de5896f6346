#pragma once
// Where captured frames go: numbered PNG files or a video encoder. Frames
// arrive as 8-bit BGRA rows (alpha unused), top row first, with the show's
// frame index.
#include <cstdint>
#include <string>
#include <vector>

class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // Before the first frame; false with a one-line reason.
    virtual bool start(std::string& error) = 0;
    // Takes the frame's pixels (the vector is left empty or reusable).
    // `volume` is the music's volume (0..255) the frame set, for a sink that
    // writes the soundtrack; the others ignore it.
    virtual bool write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
                       std::string& error) = 0;
    // Completes the output under its final name.
    virtual bool finish(std::string& error) = 0;
    // Removes everything written so far (after an error or an interruption).
    virtual void discard() = 0;
    // From another thread while write() may be running: makes that write
    // fail soon rather than wait on a reader that stopped (discard follows).
    // Writes that always end on their own need nothing here.
    virtual void interrupt() {}
    // start() failed on an input the user named (bad input, not a failed write).
    virtual bool inputUnusable() const { return false; }
    // After start(): one line for the user about what the output will lack
    // although it was meant (a video's missing default music); else empty.
    virtual std::string notice() const { return {}; }
    // After start(): the output carries a soundtrack.
    virtual bool withSound() const { return false; }
};
