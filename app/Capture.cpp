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
#include "capture/CaptureReport.h"
#include "compat/Offscreen.h"
#include "compat/Sound.h"
#include "tools/cli/Interrupts.h"
#include "tools/cli/PrintableText.h"

namespace {

// Who reads the progress: a person at a terminal, a script or log, or nobody (--quiet).
enum class ProgressReader { Terminal, Log, Nobody };

using Clock = std::chrono::steady_clock;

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
                std::string notice, ProgressReader reader)
        : settings_(settings), sink_(std::move(sink)), notice_(std::move(notice)), lengthMs_(lengthMs),
          reader_(reader), pace_(reader == ProgressReader::Terminal) {}

    // After a capture that completed: the frames written, and the first one's number.
    int64_t written() const { return written_; }
    int64_t firstWritten() const { return firstWritten_; }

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
        // The rate counts from the first frame: the scene and the music are ready.
        started_ = rangeStarted_ = Clock::now();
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
        if (!sink_->write(sent.frame, sent.volume, pixels_, width, height, error)) {
            fail(error);
            return;
        }
        if (written_++ == 0) firstWritten_ = sent.frame;
    }

    bool fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
        return false;
    }

    // On a terminal one line, rewritten in place and finished at the end;
    // for a log a line of its own now and then, and none at the end (the
    // closing line or the error says how it ended). Counts the frames of
    // --from .. --to: those before are passed through without drawing.
    void showProgress(bool last) {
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

    CaptureSettings settings_;
    std::unique_ptr<CaptureSink> sink_;
    std::string notice_;
    HWND window_ = nullptr;
    bool windowGone_ = false;
    int64_t frame_ = 0;
    int64_t written_ = 0;
    int64_t firstWritten_ = 0;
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
    ProgressReader reader_;
    CaptureProgressPace pace_;
    bool shownOnTerminal_ = false;  // a line to finish at the end
    Clock::time_point started_{};
    Clock::time_point rangeStarted_{};  // when the frame before the first written was done
};

}  // namespace

namespace {

// A video going into a pipe, socket or terminal that is standard output
// itself (/dev/stdout, /dev/fd/1): the closing line says so rather than
// naming a file nobody sees.
bool isStandardOutput(const std::string& path) {
    struct stat named, out;
    if (stat(path.c_str(), &named) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    if (named.st_dev != out.st_dev || named.st_ino != out.st_ino) return false;
    return S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode) || isatty(STDOUT_FILENO) == 1;
}

// "velta: wrote ...", for a capture that completed.
void reportWritten(const CaptureSettings& settings, const CaptureOutput& output, bool audio, int64_t first,
                   int64_t frames, Clock::time_point started) {
    CaptureSummary summary;
    summary.kind = output.kind;
    if (output.kind == CaptureKind::Video) {
        summary.name = isStandardOutput(settings.path) ? std::string() : settings.path;
    } else {
        summary.name = framePathFor(output.pattern, first);
        summary.lastName = framePathFor(output.pattern, first + frames - 1);
    }
    summary.frames = frames;
    summary.rate = settings.rate;
    summary.firstMs = frameTimeMs(first, settings.rate);
    summary.audio = audio;
    summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::fprintf(stderr, "velta: %s\n", printableText(captureSummaryText(summary)).c_str());
    std::fflush(stderr);
}

// Checks the target, then renders into it; the exit code.
int captureInto(const CaptureSettings& settings, const CaptureOutput& output, const std::string& target,
                std::string& failure, const RunOptions& show) {
    const Clock::time_point started = Clock::now();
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
    const bool audio = writer.withSound();
    const ProgressReader reader = settings.quiet                   ? ProgressReader::Nobody
                                  : isatty(STDERR_FILENO) == 1 ? ProgressReader::Terminal
                                                               : ProgressReader::Log;
    // The length is for the progress line only: the timeline decides the end.
    const std::shared_ptr<const ShowModel> played = show.show ? show.show : builtinShowModel();
    ShowCapture recorder(settings, std::move(sink), played ? played->lengthMs : 0, writer.notice(), reader);
    const int result = runApplication(recorder, failure, show);
    if (result == 0 && !settings.quiet)
        reportWritten(settings, output, audio, recorder.firstWritten(), recorder.written(), started);
    return result;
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
