#include "app/LiveResolution.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <utility>
#include <vector>

#include "compat/PictureMapping.h"
#include "compat/ScaledCopy.h"
#include "platform/GLWindow.h"

namespace {

// The refresh period aimed at. The displays velta meets report 60 Hz or
// nothing (Xvfb); a faster display only makes frames wait for it.
constexpr int64_t kRefreshPeriodUs = 1'000'000 / 60;

}  // namespace

int64_t LiveResolution::steadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LiveResolution::LiveResolution(GLWindow& window, std::function<bool()> still, std::function<void(DrawSize)> shown,
                               Microseconds clock)
    : window_(window),
      still_(std::move(still)),
      shown_(std::move(shown)),
      clock_(std::move(clock)),
      controller_(outputPicture(), kRefreshPeriodUs) {
    // Before the show's clock starts: the copy's first use is slow.
    prepareCopy();
}

DrawSize LiveResolution::outputPicture() const {
    RECT client{};
    GetClientRect(window_.handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) return DrawSize{compat::kPictureWidth, compat::kPictureHeight};
    const compat::PixelRect picture = compat::PictureMapping(client.right, client.bottom).picture();
    return DrawSize{picture.width, picture.height};
}

void LiveResolution::attach(FrameLoopHooks& hooks, std::function<bool()> swapWaits) {
    auto before = std::move(hooks.beforePass);
    hooks.beforePass = [this, before](int32_t& time, int32_t& nextEvent) {
        before(time, nextEvent);
        beforePass();
    };
    auto present = std::move(hooks.present);
    hooks.present = [this, present, swapWaits](int32_t time) {
        if (measuring_ && swapWaits()) {
            // Waiting for the refresh is no slowness: every frame would look a
            // whole period long and the size would only ever go down.
            glFinish();
            frameDone();
            measuring_ = false;
        }
        present(time);
        frameDone();
    };
}

void LiveResolution::beforePass() {
    measuring_ = false;
    if (fixed_) return;
    const DrawSize output = outputPicture();
    if (!(output == controller_.steps().back())) {
        controller_ = DrawSizeController(output, kRefreshPeriodUs);
        copyPrepared_ = false;
    }
    if (!copyPrepared_) prepareCopy();
    const bool still = still_();
    if (still) controller_.restart();
    const bool top = still || controller_.atTop();
    const DrawSize wanted = top ? output : controller_.size();
    if (!(wanted == drawn_)) {
        // At the top the window draws at its own resolution: no copy at all.
        window_.drawFullScreenAt(top ? 0 : wanted.width, top ? 0 : wanted.height);
        drawn_ = wanted;
        GLint framebuffer = 0;
        if (!top) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (!top && framebuffer == 0) {
            // A driver without framebuffer objects draws into the window
            // whatever size is asked: the size is the output's for good.
            window_.drawFullScreenAt(0, 0);
            drawn_ = output;
            fixed_ = true;
        }
        shown_(drawn_);
    }
    measuring_ = !still;
    passStart_ = clock_();
}

void LiveResolution::prepareCopy() {
    copyPrepared_ = true;
    // The smallest step and the one below the top: the copies a step down
    // can meet lie between them.
    const std::vector<DrawSize>& steps = controller_.steps();
    if (steps.size() < 2) return;
    int64_t costs[2] = {0, 0};
    const DrawSize sizes[2] = {steps.front(), steps[steps.size() - 2]};
    for (int i = 0; i < 2; ++i)
        if (!compatPrepareScaledCopy(window_.handle(), sizes[i].width, sizes[i].height, costs[i])) costs[i] = 0;
    controller_.setCopyCosts(costs[0], costs[1]);
}

void LiveResolution::frameDone() {
    if (measuring_) controller_.frameDone(clock_() - passStart_);
}
