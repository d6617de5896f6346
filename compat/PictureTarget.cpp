// Where a window's picture lies in what it draws into: the viewport mapping,
// and the black bars and scissor that keep the picture's clears inside it.
#include <GL/gl.h>

#include "compat/Picture.h"
#include "compat/PictureMapping.h"
#include "compat/Win32Private.h"

namespace compat {

void targetSize(const WindowRecord& window, int& width, int& height) {
    const VirtualDisplay& display = window.display;
    if (display.active && display.context == SDL_GL_GetCurrentContext()) {
        width = display.width;
        height = display.height;
    } else {
        width = window.knownDrawableWidth;
        height = window.knownDrawableHeight;
    }
}

void clearBars(int width, int height) {
    glEnable(GL_SCISSOR_TEST);
    PixelRect bars[4];
    for (int i = 0, count = PictureMapping(width, height).bars(bars); i < count; ++i) {
        glScissor(bars[i].x, bars[i].y, bars[i].width, bars[i].height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void applyPictureTarget(WindowRecord& window) {
    int width = 0, height = 0;
    targetSize(window, width, height);
    if (width <= 0 || height <= 0) return;
    const PictureMapping mapping(width, height);
    if (mapping.fillsTarget()) {
        // Nothing lies outside the picture: the drawable's edges clip.
        if (window.barsScissored) glDisable(GL_SCISSOR_TEST);
        window.barsScissored = false;
        return;
    }
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clearBars(width, height);
    // The show's clears (white) and anything drawn past the picture's edges
    // stay inside it, as they would in a 640 x 480 window.
    const PixelRect& picture = mapping.picture();
    glScissor(picture.x, picture.y, picture.width, picture.height);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    window.barsScissored = true;
}

}  // namespace compat

void compatViewport(int x, int y, int width, int height) {
    compat::WindowRecord* window = nullptr;
    if (compat::videoStarted() && SDL_GL_GetCurrentContext())
        window = compat::findWindowBySdl(SDL_GL_GetCurrentWindow());
    if (!window) {
        glViewport(x, y, width, height);
        return;
    }
    int targetWidth = 0, targetHeight = 0;
    compat::targetSize(*window, targetWidth, targetHeight);
    const compat::PixelRect mapped = compat::PictureMapping(targetWidth, targetHeight).map(x, y, width, height);
    glViewport(mapped.x, mapped.y, mapped.width, mapped.height);
}
