#pragma once
// The first frame of a baseline program as `velta --capture F.png --to 1`
// makes its own: the same hidden 640 x 480 GL window drawing into its
// virtual display, one frame drawn, read back and written as the same PNG.
#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "capture/CapturePng.h"
#include "compat/Offscreen.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

// Opens the window, calls draw() once the context is current, writes the
// frame to `png`; the exit code for main (0 done, 1 failed).
template <typename Draw>
int firstFrameTo(const std::string& png, const char* program, Draw draw) {
    compatRenderOffscreen();
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!window.create(640, 480, false, "velta", 24, 8, 24, 8)) {
        std::fprintf(stderr, "%s: no GL window\n", program);
        return 1;
    }
    compatHoldVirtualDisplay(window.handle());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    window.swapBuffers();
    std::vector<uint8_t> rows;
    int width = 0, height = 0;
    std::string error;
    if (!compatReadFrame(window.handle(), rows, width, height) ||
        !writeCapturePng(png, width, height, rows.data(), error)) {
        std::fprintf(stderr, "%s: cannot write the frame %s\n", program, error.c_str());
        return 1;
    }
    window.close();
    return 0;
}
