/*
 * Subtracts the count stored by start() from the source's current one; before start(), elapsedMs()
 * measures from tick 0.
 */
#include "app/FrameClock.h"

#include <utility>

#include "compat/win32.h"

FrameClock::FrameClock() : ticks([] { return static_cast<uint32_t>(GetTickCount()); }) {}

FrameClock::FrameClock(TickSource ticks) : ticks(std::move(ticks)) {}

void FrameClock::start() { startTicks = ticks(); }

int32_t FrameClock::elapsedMs() const { return static_cast<int32_t>(ticks() - startTicks); }
