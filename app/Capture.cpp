#include "app/Capture.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/BuiltinShow.h"
#include "capture/AsyncSink.h"
#include "capture/CaptureFiles.h"
#include "capture/CaptureOutput.h"
#include "compat/Offscreen.h"
#include "compat/Sound.h"
#include "tools/cli/Interrupts.h"

namespace {

// The signal that asked the capture to stop is recorded by catchInterrupts()
// (tools/cli/Interrupts.h): the frame loop asks before every frame, so the
// run ends between frames and the exit code can say which signal it was;
// after the last frame, every wait (for ffmpeg, for the music, the mix) asks
// a few times a second, from whichever thread waits.
bool interrupted() { return interruptSignal() != 0; }

std::string interruptionMessage(int signal) { return "capture " + interruptionText(signal) + "; nothing written"; }

class ShowCapture : public FrameRecorder {
public:
    // `lengthMs`: the show's length; `notice`: a line for the user once the
    // capture is sure to run (empty: none).
    ShowCapture(const CaptureSettings& settings, std::unique_ptr<CaptureSink> sink, int32_t lengthMs,
                std::string notice)
        : settings_(settings), sink_(std::move(sink)), notice_(std::move(notice)), lengthMs_(lengthMs),
          progress_(isatty(STDERR_FILENO) == 1) {}

    bool begin(HWND window, std::string& failure) override {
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
        started_ = std::chrono::steady_clock::now();
        return true;
    }

    uint32_t frameTime() const override { return static_cast<uint32_t>(frameTimeMs(frame_, settings_.rate)); }

    bool wantsFrame() const override {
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
    bool drawsFrame(int32_t time) const override { return writes(time); }

    void frameDone(int32_t time) override {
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

    int finish(LoopEnd end, std::string& failure) override {
        if (!tooLarge_.empty()) {
            sink_->discard();
            failure = tooLarge_;
            return kCaptureBadRequest;
        }
        showProgress(true);
        const bool stoppedByUs = frameTimeMs(frame_, settings_.rate) >= settings_.toMs;
        if (const int signal = interruptSignal(); signal != 0) {
            sink_->discard();
            failure = interruptionMessage(signal);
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
                failure = interruptionMessage(signal);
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

private:
    bool writes(int32_t time) const { return time >= settings_.fromMs && time < settings_.toMs; }

    // The frame read back into pixels_: the oldest one sent.
    void writeQueued(int width, int height) {
        if (queued_.empty()) {
            fail("a frame came back that was never drawn");
            return;
        }
        const Queued sent = queued_.front();
        queued_.pop_front();
        std::string error;
        if (!sink_->write(sent.frame, sent.volume, pixels_, width, height, error))
            fail(error);
        else
            ++written_;
    }

    bool fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
        return false;
    }

    // One line, rewritten in place, at most four times a second; only for a
    // person watching a terminal.
    void showProgress(bool last) {
        if (!progress_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - lastProgress_ < std::chrono::milliseconds(250)) return;
        lastProgress_ = now;
        const int32_t endMs = settings_.toMs < lengthMs_ ? settings_.toMs : lengthMs_;
        const int64_t total = framesBefore(endMs, settings_.rate);
        const double seconds = std::chrono::duration<double>(now - started_).count();
        const double rate = seconds > 0 ? static_cast<double>(frame_) / seconds : 0.0;
        const int64_t left = total > frame_ ? total - frame_ : 0;
        std::fprintf(stderr, "\rvelta: frame %lld of %lld (%lld%%), %.1f frames/s, %.0f s left   ",
                     static_cast<long long>(frame_), static_cast<long long>(total),
                     static_cast<long long>(total > 0 ? frame_ * 100 / total : 100), rate,
                     rate > 0 ? static_cast<double>(left) / rate : 0.0);
        if (last) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

    CaptureSettings settings_;
    std::unique_ptr<CaptureSink> sink_;
    std::string notice_;
    HWND window_ = nullptr;
    bool windowGone_ = false;
    int64_t frame_ = 0;
    int64_t written_ = 0;
    std::vector<uint8_t> pixels_;
    // The frames sent to the renderer and not yet read, oldest first: their
    // numbers and the music's gain while each was shown.
    struct Queued {
        int64_t frame;
        int volume;
    };
    std::deque<Queued> queued_;
    std::string failure_;
    std::string tooLarge_;  // the asked size is beyond the driver: a usage error
    int32_t lengthMs_;      // the show's, for the progress line
    bool progress_;
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace

namespace {

// Checks the target, then renders into it; the exit code.
int captureInto(const CaptureSettings& settings, const CaptureOutput& output, const std::string& target,
                std::string& failure, const RunOptions& show) {
    if (!checkWritableDirectory(temporaryFolderFor(target), failure)) return kCaptureOutputFailed;
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        failure = "cannot write '" + target + "': it is a directory";
        return kCaptureOutputFailed;
    }
    // A read-only file is refused before anything is rendered.
    if (output.kind != CaptureKind::Frames && !checkReplaceable(target, failure)) return kCaptureOutputFailed;

    // A dead ffmpeg must show up as a failed write, not end velta.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<CaptureSink> sink = makeCaptureSink(output, settings, interrupted);
    const CaptureSink& writer = *sink;  // still asked once wrapped: why it could not start, its notice
    // The renderer hands frames over and draws on while a thread writes them.
    // Two in flight: the writer has the next frame as soon as it is done with
    // one; each more would only even out uneven frames, for a frame's memory.
    sink = std::make_unique<AsyncSink>(std::move(sink), 2, [] { return interruptSignal() != 0; });
    catchInterrupts();
    // Checked before anything is rendered.
    std::string error;
    if (!sink->start(error)) {
        // Waiting for music from a FIFO, say.
        if (const int signal = interruptSignal(); signal != 0) {
            failure = interruptionMessage(signal);
            return exitCodeForSignal(signal);
        }
        failure = error;
        return writer.inputUnusable() ? kCaptureBadInput : kCaptureOutputFailed;
    }
    // The length is for the progress line only: the timeline decides the end.
    const std::shared_ptr<const ShowModel> played = show.show ? show.show : builtinShowModel();
    ShowCapture recorder(settings, std::move(sink), played ? played->lengthMs : 0,
                         writer.notice());
    return runApplication(recorder, failure, show);
}

}  // namespace

int runCapture(const CaptureSettings& asked, std::string& failure, const RunOptions& show) {
    CaptureOutput output;
    if (!classifyCaptureOutput(asked.path, output, failure)) return kCaptureBadRequest;
    CaptureSettings settings = asked;
    if (output.kind == CaptureKind::Picture) {
        // One picture: the first frame at or after --from, and no other.
        const int32_t first = frameTimeMs(framesBefore(settings.fromMs, settings.rate), settings.rate);
        if (first < settings.toMs) settings.toMs = first + 1;
    }
    const std::string target = output.kind == CaptureKind::Video ? settings.path : framePathFor(output.pattern, 0);
    // Frames go into a folder of their own, made when missing; a video's
    // folder must exist (a typo there should not grow a tree of folders).
    std::vector<std::string> madeFolders;
    if (output.kind == CaptureKind::Frames && !makeDirectories(directoryOf(target), madeFolders, failure))
        return kCaptureOutputFailed;
    const int result = captureInto(settings, output, target, failure, show);
    if (result != 0) removeDirectories(madeFolders);
    return result;
}
