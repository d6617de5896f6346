#include "app/DrawSizeController.h"

#include <algorithm>

namespace {

constexpr int kSmallestWidth = 640;
constexpr int kStepWidth = 160;  // a quarter of the smallest: 120 rows with it
// One hitch (a texture upload, the system's own stall) must not count as a
// whole window of slow frames.
constexpr int64_t kLongestFramePeriods = 3;
// Stepping down aims below the period by this much: the pixels' share of a
// frame's cost is less than all of it, so a step saves less than its pixels.
constexpr double kDownTarget = 0.75;

}  // namespace

DrawSizeController::DrawSizeController(DrawSize output, int64_t periodUs) : periodUs_(std::max<int64_t>(periodUs, 1)) {
    for (int width = kSmallestWidth; width < output.width; width += kStepWidth)
        steps_.push_back(DrawSize{width, width * 3 / 4});
    steps_.push_back(output);
    step_ = steps_.size() - 1;
}

double DrawSizeController::pixels(size_t step) const {
    return static_cast<double>(steps_[step].width) * steps_[step].height;
}

void DrawSizeController::restart() {
    frames_ = 0;
    sumUs_ = 0;
}

DrawSize DrawSizeController::frameDone(int64_t workUs) {
    sumUs_ += std::clamp<int64_t>(workUs, 0, kLongestFramePeriods * periodUs_);
    if (++frames_ < kWindowFrames) return size();
    const double mean = static_cast<double>(sumUs_) / frames_ / periodUs_;  // in periods
    restart();
    if (settling_) {
        settling_ = false;
        return size();
    }
    const size_t before = step_;
    if (mean >= kDownAt) {
        // The largest step predicted to fit, and at least one down.
        size_t target = step_ == 0 ? 0 : step_ - 1;
        while (target > 0 && mean * pixels(target) / pixels(step_) > kDownTarget) --target;
        step_ = target;
    } else if (step_ + 1 < steps_.size() && mean * pixels(step_ + 1) / pixels(step_) < kUpAt) {
        ++step_;
    }
    settling_ = step_ != before;
    return size();
}
