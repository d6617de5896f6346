#include "app/CaptureRecorder.h"

#include <cstdio>
#include <utility>

#include "app/Capture.h"
#include "capture/FrameRate.h"
#include "compat/Offscreen.h"
#include "compat/Sound.h"
#include "signals/Interrupts.h"

bool captureInterrupted() { return interruptSignal() != 0; }

std::string captureInterruptionMessage(int signal) {
    return "capture " + interruptionText(signal) + "; nothing written";
}

CaptureRecorder::CaptureRecorder(const CaptureSettings& settings, std::unique_ptr<CaptureSink> sink,
                                 int32_t lengthMs, std::string notice, ProgressReader reader)
    : settings_(settings), sink_(std::move(sink)), notice_(std::move(notice)), lengthMs_(lengthMs),
      reader_(reader), pace_(reader == ProgressReader::Terminal) {}

bool CaptureRecorder::begin(HWND window, std::string& failure) {
    window_ = window;
    int largestWidth = 0, largestHeight = 0;
    if (compatLargestPicture(largestWidth, largestHeight) &&
        (settings_.width > largestWidth || settings_.height > largestHeight)) {
        tooLarge_ = "--size " + std::to_string(settings_.width) + "x" + std::to_string(settings_.height) +
                    " is beyond this driver's largest frame, " + std::to_string(largestWidth) + "x" +
                    std::to_string(largestHeight);
        failure = tooLarge_;
        return false;
    }
    // Drawing into the off-screen framebuffer makes every frame the same
    // whatever the window system does with a window nobody sees; it has
    // the frames' size, whatever the hidden window's.
    compatHoldVirtualDisplay(window, settings_.width, settings_.height);
    // Before the first frame, after every reason the capture could not start.
    if (!notice_.empty()) std::fprintf(stderr, "velta: %s\n", notice_.c_str());
    (void)failure;
    // The rate counts from the first frame: the scene and the music are ready.
    started_ = rangeStarted_ = Clock::now();
    return true;
}

uint32_t CaptureRecorder::frameTime() const { return static_cast<uint32_t>(frameTimeMs(frame_, settings_.rate)); }

bool CaptureRecorder::wantsFrame() const {
    return interruptSignal() == 0 && failure_.empty() && !windowGone_ &&
           frameTimeMs(frame_, settings_.rate) < settings_.toMs;
}

// Only the frames written are drawn: the passes before --from advance the
// scene without drawing it. A written frame is the same either way: each
// frame starts with a clear, and of the GL state a frame leaves behind
// the layers set again what they draw with, all but the current colour
// the blob meets when it is the first layer of a frame (from 26 s): the
// last sprite's white with its opacity, and the default is white too;
// the opacity could reach only the alpha channel, which no blend reads
// and no output keeps.
bool CaptureRecorder::drawsFrame(int32_t time) const { return writes(time); }

void CaptureRecorder::frameDone(int32_t time) {
    // The gain this frame set holds until the next frame's time: its soundtrack.
    const int volume = soundChannelVolume(0);
    // A signal or a close request destroys the window before the quit
    // message ends the loop: that is an interruption, not a failed read.
    if (!IsWindow(window_)) windowGone_ = true;
    if (!windowGone_ && writes(time)) {
        // The frame goes to the renderer and comes back while the next
        // is drawn: what is read here is the oldest frame sent. Frames
        // alternate between two framebuffers, which the clear that starts
        // every frame makes invisible.
        int width = 0, height = 0;
        bool ready = false;
        queued_.push_back(Queued{frame_, volume});
        if (!compatQueueFrame(window_, pixels_, width, height, ready))
            fail(std::string("cannot read the frame: ") + compatLastError());
        else if (ready)
            writeQueued(width, height);
    }
    ++frame_;
    showProgress(false);
}

int CaptureRecorder::finish(LoopEnd end, std::string& failure) {
    if (!tooLarge_.empty()) {
        sink_->discard();
        failure = tooLarge_;
        return kCaptureBadRequest;
    }
    showProgress(true);
    const bool stoppedByUs = frameTimeMs(frame_, settings_.rate) >= settings_.toMs;
    if (const int signal = interruptSignal(); signal != 0) {
        sink_->discard();
        failure = captureInterruptionMessage(signal);
        return exitCodeForSignal(signal);
    }
    if (failure_.empty() && end == LoopEnd::Quit && !stoppedByUs) {
        sink_->discard();
        failure = "capture ended before its last frame; nothing written";
        return kCaptureCannotRender;
    }
    if (failure_.empty() && !queued_.empty()) {
        int width = 0, height = 0;
        bool ready = false;
        if (windowGone_ || !compatTakeQueuedFrame(window_, pixels_, width, height, ready) || !ready)
            fail(std::string("cannot read the last frame: ") + compatLastError());
        else
            writeQueued(width, height);
    }
    if (failure_.empty() && written_ == 0) {
        sink_->discard();
        failure = "no frame of the show lies in the range --from .. --to";
        return kCaptureBadRequest;
    }
    std::string error;
    if (failure_.empty() && !sink_->finish(error)) {
        // A signal while the video was finished (mix, mux): it stopped the
        // work, and the old output stays.
        if (const int signal = interruptSignal(); signal != 0) {
            sink_->discard();
            failure = captureInterruptionMessage(signal);
            return exitCodeForSignal(signal);
        }
        fail(error);
    }
    if (!failure_.empty()) {
        sink_->discard();
        failure = failure_;
        return kCaptureOutputFailed;
    }
    return 0;
}

// The frame read back into pixels_: the oldest one sent.
void CaptureRecorder::writeQueued(int width, int height) {
    if (queued_.empty()) {
        fail("a frame came back that was never drawn");
        return;
    }
    const Queued sent = queued_.front();
    queued_.pop_front();
    std::string error;
    if (!sink_->write(sent.frame, sent.volume, pixels_, width, height, error)) {
        fail(error);
        return;
    }
    if (written_++ == 0) firstWritten_ = sent.frame;
}

bool CaptureRecorder::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return false;
}

// On a terminal one line, rewritten in place and finished at the end;
// for a log a line of its own now and then, and none at the end (the
// closing line or the error says how it ended). Counts the frames of
// --from .. --to: those before are passed through without drawing.
void CaptureRecorder::showProgress(bool last) {
    if (reader_ == ProgressReader::Nobody) return;
    const Clock::time_point now = Clock::now();
    const int32_t endMs = settings_.toMs < lengthMs_ ? settings_.toMs : lengthMs_;
    const int64_t first = framesBefore(settings_.fromMs, settings_.rate);
    const int64_t end = framesBefore(endMs, settings_.rate);
    const int64_t total = end > first ? end - first : 0;
    const int64_t done = frame_ <= first ? 0 : (frame_ < end ? frame_ : end) - first;
    // The rate is of the frames written: it counts from the first.
    if (done == 0) rangeStarted_ = now;
    const bool terminal = reader_ == ProgressReader::Terminal;
    if (last ? !terminal || !shownOnTerminal_
             : !pace_.due(std::chrono::duration<double>(now - started_).count()))
        return;
    const std::string text =
        captureProgressText(done, total, std::chrono::duration<double>(now - rangeStarted_).count());
    if (terminal) {
        // The spaces cover what a longer line before left.
        std::fprintf(stderr, "\rvelta: %s   %s", text.c_str(), last ? "\n" : "");
        shownOnTerminal_ = true;
    } else {
        std::fprintf(stderr, "velta: %s\n", text.c_str());
    }
    std::fflush(stderr);
}

