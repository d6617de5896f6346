#pragma once
// Handles at most one pending window message. False when the message taken
// was the quit message: the frame loop must end.
bool pumpMessage();
