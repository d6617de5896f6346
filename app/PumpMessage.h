#pragma once
// The live show's side of the message queue.
#include <cstdint>

// Handles at most one pending window message. False when the message taken
// was the quit message: the frame loop must end.
bool pumpMessage();

// Blocks until a message is queued (true, nothing taken) or `timeoutMs`
// passed (false); kWaitForever (FrameLoop.h) never gives up.
bool waitForMessage(uint32_t timeoutMs);
