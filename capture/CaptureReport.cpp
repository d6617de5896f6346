/*
 * Turns a capture's counts and wall time into its progress line and its closing line, and paces
 * the progress lines. The text functions keep no state between calls; the pace object remembers
 * the time before which no line is due, so one object has to serve a whole capture, with its
 * seconds counted from one start.
 */
#include "capture/CaptureReport.h"

#include <cmath>
#include <cstdio>

namespace {

// `value` with `decimals` digits after the point: "46.000".
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "35 s", "12 min 5 s": whole seconds, rounded.
std::string duration(double seconds) {
    // Rounded before the units are split, so 59.6 gives "1 min 0 s" and never "60 s".
    const long long whole = std::llround(seconds);
    if (whole < 60) return std::to_string(whole) + " s";
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

std::string frameCount(int64_t frames) {
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

}  // namespace

std::string captureProgressText(int64_t done, int64_t total, double seconds) {
    // Integer division rounds down: 2759 of 2760 is still 99%. An empty total counts as complete
    // instead of dividing by zero.
    const long long percent = total > 0 ? static_cast<long long>(done * 100 / total) : 100;
    std::string text = "frame " + std::to_string(done) + " of " + std::to_string(total) + " (" +
                       std::to_string(percent) + "%)";
    // Both are divisors below: `seconds` for the rate, the rate for the time left.
    if (done <= 0 || seconds <= 0) return text;
    const double rate = static_cast<double>(done) / seconds;
    const int64_t left = total > done ? total - done : 0;
    return text + ", " + fixed(rate, 1) + " frames/s, " + duration(static_cast<double>(left) / rate) + " left";
}

// A terminal's first line is due at once, a log's only after a full interval, so a shorter capture
// logs no progress.
CaptureProgressPace::CaptureProgressPace(bool terminal)
    : interval_(terminal ? 0.25 : kLogInterval), next_(terminal ? 0.0 : kLogInterval) {}

bool CaptureProgressPace::due(double seconds) {
    if (seconds < next_) return false;
    // From now, not from when it was due: a frame that took long gives one
    // line, not a burst of them.
    next_ = seconds + interval_;
    return true;
}

std::string captureSummaryText(const CaptureSummary& summary) {
    const std::string took = "in " + fixed(summary.seconds, 1) + " s";
    std::string what;
    bool encoded = false;
    switch (summary.kind) {
    case CaptureKind::Picture:
        return "wrote " + summary.name + ": the frame at " + fixed(summary.firstMs / 1000.0, 3) + " s, " + took;
    case CaptureKind::Frames:
        what = summary.frames > 1 ? summary.name + " to " + summary.lastName : summary.name;
        break;
    case CaptureKind::Video:
    case CaptureKind::Stream:
        what = summary.name.empty() ? "to standard output" : summary.name;
        encoded = true;
        break;
    }
    // The length the frames fill at their rate: a video's running time.
    const double length = static_cast<double>(summary.frames) * static_cast<double>(summary.rate.denominator) /
                          static_cast<double>(summary.rate.numerator);
    // At 30000/1001, 300 frames give 300 * 1001 / 30000 = "10.010 s".
    std::string text = "wrote " + what + ": " + frameCount(summary.frames) + ", " + fixed(length, 3) + " s, ";
    if (encoded) text += summary.audio ? "with audio, " : "without audio, ";
    return text + took;
}
