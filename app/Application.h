#pragma once
// The program's one main procedure: asks the full-screen question (unless the
// command line answered it), opens the 640 x 480 window titled "velta",
// starts the music, builds the scene, runs the frame loop and tears all of it
// down again in reverse order.
#include <string>

enum class ScreenChoice {
    Ask,         // the start-up question decides
    Windowed,
    FullScreen,
};

struct RunOptions {
    ScreenChoice screen = ScreenChoice::Ask;
};

// 0 after the window was closed or the show ended; 1 when no window or GL
// context could be made, or the scene could not be set up. On 1, `failure`
// holds one line saying why.
int runApplication(const RunOptions& options, std::string& failure);
