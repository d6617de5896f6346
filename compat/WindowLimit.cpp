#include "compat/WindowLimit.h"

// SDL2 refuses any window wider or taller than this ("Window is too large"),
// on X11 and Wayland alike.
constexpr int kSdlLargestWindow = 16384;

void compatLargestWindow(int& width, int& height) { width = height = kSdlLargestWindow; }
