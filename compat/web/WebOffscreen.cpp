// A page always shows what it draws: capture's off-screen rendering is not
// there (no hidden window, no held framebuffer). Reading the canvas back
// works, for saving the frame on the screen.
#include <GL/gl.h>

#include "compat/Offscreen.h"
#include "compat/Platform.h"
#include "compat/web/WebPrivate.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

// Only the wish is remembered for compatRendersOffscreen; the drawing itself does not change.
void compatRenderOffscreen() { web().offscreenAsked = true; }

bool compatRendersOffscreen() { return web().offscreenAsked; }

bool compatHoldVirtualDisplay(HWND) {
    compat::report("WGL", "a page has no off-screen framebuffer to hold");
    return false;
}

// The asked size is ignored: this refuses like the call above, with the same reported reason.
bool compatHoldVirtualDisplay(HWND window, int, int) { return compatHoldVirtualDisplay(window); }

void compatEndFrame() {}

bool compatLargestPicture(int& width, int& height) {
    // With no window, or one being destroyed, width and height keep the caller's values.
    if (!compat::liveWindow()) return false;
    compat::canvasSize(width, height);
    return true;
}

bool compatReadFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height) {
    // The handle must name the window and the window must not be in its WM_DESTROY; otherwise rows
    // and sizes stay untouched.
    if (!compat::findWindow(window) || !compat::liveWindow()) return false;
    compat::canvasSize(width, height);
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(stride * static_cast<size_t>(height));
    // At four bytes a pixel a row is already a multiple of 4 (width 3 gives 12), so no padding
    // upsets the stride.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    rows.resize(bottomUp.size());
    // GL hands over the bottom row first: with height 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + stride * static_cast<size_t>(height - 1 - y), stride,
                    rows.data() + stride * static_cast<size_t>(y));
    return true;
}

bool compatQueueFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height, bool& ready) {
    // Nothing is queued: the read happens here, so ready and the result agree.
    ready = compatReadFrame(window, rows, width, height);
    return ready;
}

bool compatTakeQueuedFrame(HWND window, std::vector<uint8_t>& rows, int& width, int& height, bool& ready) {
    ready = false;
    (void)rows;
    (void)width;
    (void)height;
    return compat::findWindow(window) != nullptr;
}
