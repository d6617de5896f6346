#pragma once
// The largest window the window layer can make, whatever the display: asked
// before a window of a chosen size is made, so that the reason a larger one
// fails is named (it is not the display's fault).
void compatLargestWindow(int& width, int& height);
