#include "app/DrawSizeController.h"

#include <algorithm>

namespace {

constexpr int kSmallestWidth = 640;
constexpr int kStepWidth = 160;  // a quarter of the smallest: 120 rows with it
// One hitch (a texture upload, the system's own stall) must not count as a
// whole window of slow frames.
constexpr int64_t kLongestFramePeriods = 3;
// Stepping down to a size never measured aims below the period by this much:
// the pixels' share of a frame's cost is less than all of it, so a step
// saves less than its pixels.
constexpr double kDownTarget = 0.75;
// A measured cost this recent still says what the size costs now.
constexpr int64_t kFreshFrames = 120;
// A window this far over steps down at once; one less slow is taken as a
// hitch (a timeline event's uploads) until the next window is slow too.
constexpr double kFarOver = 1.25;
// The top is tried past a barred step unless its cost under the load now
// would be this far over: a failed try would then be a stutter.
constexpr double kTopTryLimit = 1.5;
// A size that failed a try stays barred while the load says it would fail
// again, for at most this many times its retry wait.
constexpr int kEstimateRetries = 4;

}  // namespace

DrawSizeController::DrawSizeController(DrawSize output, int64_t periodUs) : periodUs_(std::max<int64_t>(periodUs, 1)) {
    for (int width = kSmallestWidth; width < output.width; width += kStepWidth)
        steps_.push_back(DrawSize{width, width * 3 / 4});
    steps_.push_back(output);
    costs_.resize(steps_.size());
    step_ = steps_.size() - 1;
}

double DrawSizeController::pixels(size_t step) const {
    return static_cast<double>(steps_[step].width) * steps_[step].height;
}

double DrawSizeController::megapixels(size_t step) const { return pixels(step) / 1e6; }

void DrawSizeController::setCopyCosts(int64_t smallestUs, int64_t belowTopUs) {
    copySmallest_ = static_cast<double>(std::max<int64_t>(smallestUs, 0)) / periodUs_;
    copyBelowTop_ = static_cast<double>(std::max<int64_t>(belowTopUs, 0)) / periodUs_;
}

double DrawSizeController::copy(size_t step) const {
    const size_t top = steps_.size() - 1;
    if (step >= top) return 0.0;
    if (top < 2) return copySmallest_;
    const double share = (pixels(step) - pixels(0)) / (pixels(top - 1) - pixels(0));
    return std::max(0.0, copySmallest_ + (copyBelowTop_ - copySmallest_) * share);
}

void DrawSizeController::restart() {
    frames_ = 0;
    sumUs_ = 0;
    slowestUs_ = 0;
}

DrawSize DrawSizeController::frameDone(int64_t workUs) {
    ++frame_;
    if (settle_ > 0) {
        --settle_;
        return size();
    }
    const int64_t us = std::clamp<int64_t>(workUs, 0, kLongestFramePeriods * periodUs_);
    sumUs_ += us;
    slowestUs_ = std::max(slowestUs_, us);
    // A try, like the start, is judged on a short window: a size that does
    // not fit costs few late frames.
    if (++frames_ < (starting() || (trying_ && !tryHeld_) ? kStartWindowFrames : kWindowFrames)) return size();
    const double mean = static_cast<double>(sumUs_ - slowestUs_) / (frames_ - 1) / periodUs_;  // in periods
    restart();
    judge(mean);
    return size();
}

void DrawSizeController::judge(double mean) {
    // The show's load: what a pixel costs more or less than this size's last
    // measured cost, moved by the load since, said it would.
    Cost& cost = costs_[step_];
    if (cost.periods >= 0) load_ += (mean - estimate(step_)) / megapixels(step_);
    cost.periods = mean;
    cost.load = load_;
    cost.measuredAt = frame_;

    const double downAt = atTop() ? kTopDownAt : kDownAt;
    if (mean >= downAt && !trying_ && !starting() && !overBefore_ && mean < kFarOver) {
        overBefore_ = true;  // once is a hitch; again is slowness
        return;
    }
    if (mean >= downAt) {
        size_t target;
        if (trying_) {
            // The try up failed: back where it came from, which fitted, and
            // this size waits longer before the next try.
            target = triedFrom_;
            cost.barredUntil = frame_ + cost.retryFrames;
            cost.estimateUntil = frame_ + int64_t{kEstimateRetries} * cost.retryFrames;
            cost.retryFrames = std::min(cost.retryFrames * 2, kLongestRetry);
            // No longer a try: were the size it goes back to late too, it
            // must step down in turn, not be taken for the failed try again.
            trying_ = false;
        } else {
            // Left after it was held: the load grew, and may shrink as soon.
            target = stepDownTarget(mean);
            cost.barredUntil = frame_ + kHoldFrames;
            cost.estimateUntil = 0;
        }
        if (target == step_) return;  // the smallest: nowhere to go
        holdUntil_ = frame_ + kHoldFrames;
        change(target);
        return;
    }
    overBefore_ = false;
    starting_ = false;
    if (trying_ && !tryHeld_) {
        // The size tried fits a short window: now a whole one, still as a
        // try (a size just too slow passes a short window now and then).
        tryHeld_ = true;
        return;
    }
    if (trying_) {  // the size tried fits: kept
        trying_ = false;
        cost.retryFrames = kRetryFrames;
        cost.estimateUntil = 0;
    }
    if (atTop() || frame_ < holdUntil_) return;
    // The next size up or, when that one is barred, the top itself (drawn
    // without a copy, it may cost less than the steps below it).
    size_t next = step_ + 1;
    const size_t top = steps_.size() - 1;
    // Straight back to the top once its cost under the load now would be in
    // time, or this window's drawing scaled to its pixels has room there:
    // the busy part that sent the size down is over. (A try that
    // fails costs a few late frames; every softer step on the way up costs
    // a second of softness and a new framebuffer.)
    if (!barred(top) && ((estimate(top) >= 0 && estimate(top) < kTopDownAt) || drawnAtTop(mean) < kFitsAt))
        next = top;
    if (barred(next)) next = top;
    if (barred(next)) return;
    if (next != top && mean >= kFitsAt) return;  // no room for a larger copied picture
    // Past a barred step, the top only when its cost under the load now
    // would not make a failed try a stutter.
    if (next != step_ + 1 && estimate(next) >= kTopTryLimit) return;
    triedFrom_ = step_;
    trying_ = true;
    tryHeld_ = false;
    change(next);
}

double DrawSizeController::drawnAtTop(double mean) const {
    const size_t top = steps_.size() - 1;
    return std::max(0.0, mean - copy(step_)) * pixels(top) / pixels(step_);
}

double DrawSizeController::estimate(size_t step) const {
    const Cost& cost = costs_[step];
    if (cost.periods < 0) return -1.0;
    return cost.periods + (load_ - cost.load) * megapixels(step);
}

bool DrawSizeController::barred(size_t step) const {
    const Cost& cost = costs_[step];
    if (frame_ < cost.barredUntil) return true;
    // After a failed try, until the load says it would fit.
    return frame_ < cost.estimateUntil && estimate(step) >= kFitsAt;
}

size_t DrawSizeController::stepDownTarget(double mean) const {
    // The largest smaller step that fits by its recent cost or, unmeasured
    // lately, by the drawing's share of this one's scaled by its pixels plus
    // the copy every smaller step pays; at least one down.
    const double drawing = std::max(0.0, mean - copy(step_));
    for (size_t target = step_; target-- > 0;) {
        const Cost& cost = costs_[target];
        const bool fresh = cost.periods >= 0 && frame_ - cost.measuredAt < kFreshFrames;
        if (fresh ? cost.periods < kFitsAt : drawing * pixels(target) / pixels(step_) + copy(target) <= kDownTarget)
            return target;
    }
    return 0;
}

void DrawSizeController::change(size_t step) {
    step_ = step;
    overBefore_ = false;
    settle_ = kSettleFrames;
    restart();
}
