// Where the picture lies in the canvas: the viewport mapping
// (compat/PictureMapping), and the black bars and scissor that keep the
// picture's clears inside it, redone whenever the canvas's size changes.
#include <GL/gl.h>

#include "compat/Picture.h"
#include "compat/PictureMapping.h"
#include "compat/Platform.h"
#include "compat/web/WebPrivate.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

namespace compat {

void preparePicture() {
    int width = 0, height = 0;
    canvasSize(width, height);
    web().preparedWidth = width;
    web().preparedHeight = height;
    const PictureMapping mapping(width, height);
    if (mapping.fillsTarget()) {
        if (web().scissored) glDisable(GL_SCISSOR_TEST);
        web().scissored = false;
        return;
    }
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    PixelRect bars[4];
    for (int i = 0, count = mapping.bars(bars); i < count; ++i) {
        glScissor(bars[i].x, bars[i].y, bars[i].width, bars[i].height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The show's clears (white) stay inside the picture, as they would in a
    // 640 x 480 window.
    const PixelRect& picture = mapping.picture();
    glScissor(picture.x, picture.y, picture.width, picture.height);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    web().scissored = true;
}

}  // namespace compat

void compatViewport(int x, int y, int width, int height) {
    if (!compat::liveWindow()) {
        glViewport(x, y, width, height);
        return;
    }
    int targetWidth = 0, targetHeight = 0;
    compat::canvasSize(targetWidth, targetHeight);
    if (targetWidth != web().preparedWidth || targetHeight != web().preparedHeight) compat::preparePicture();
    const compat::PixelRect mapped = compat::PictureMapping(targetWidth, targetHeight).map(x, y, width, height);
    glViewport(mapped.x, mapped.y, mapped.width, mapped.height);
}
