#pragma once
// The show's millisecond clock: 0 when the frame loop starts. The tick source
// is GetTickCount unless a test or a fixed-rate renderer gives its own.
#include <cstdint>
#include <functional>

class FrameClock {
public:
    using TickSource = std::function<uint32_t()>;

    FrameClock();  // ticks from GetTickCount
    explicit FrameClock(TickSource ticks);

    // Records the current tick count as time 0.
    void start();
    // Ticks since start as a wrapping 32-bit subtraction read as signed, so a
    // wrap of the tick count does not disturb it.
    int32_t elapsedMs() const;

private:
    TickSource ticks;
    uint32_t startTicks = 0;
};
