#pragma once
// The frame recorder of a capture: in place of the live clock and screen, it
// gives frame k the time floor(k * 1000 / RATE) ms, draws only the frames of
// --from .. --to, reads each one back from the virtual display while the
// next is drawn and hands it, with the music's gain it set, to the sink; it
// shows the progress, and at the end completes or discards the output.
// The capture command (app/Capture.cpp) makes it.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "capture/CaptureReport.h"
#include "capture/CaptureSettings.h"
#include "capture/CaptureSink.h"

// Who reads the progress: a person at a terminal, a script or log, or nobody (--quiet).
enum class ProgressReader { Terminal, Log, Nobody };

// The stop request of a capture: the signal catchInterrupts() recorded
// (signals/Interrupts.h). The frame loop asks before every frame, so the
// run ends between frames and the exit code can say which signal it was;
// after the last frame, every wait (for ffmpeg, for the music, the mix) asks
// a few times a second, from whichever thread waits.
bool captureInterrupted();

// "capture ended by SIGTERM; nothing written".
std::string captureInterruptionMessage(int signal);

class CaptureRecorder : public FrameRecorder {
public:
    using Clock = std::chrono::steady_clock;

    // `lengthMs`: the show's length; `notice`: a line for the user once the
    // capture is sure to run (empty: none).
    CaptureRecorder(const CaptureSettings& settings, std::unique_ptr<CaptureSink> sink, int32_t lengthMs,
                    std::string notice, ProgressReader reader);

    // After a capture that completed: the frames written, and the first one's number.
    int64_t written() const { return written_; }
    int64_t firstWritten() const { return firstWritten_; }

    bool begin(HWND window, std::string& failure) override;
    uint32_t frameTime() const override;
    bool wantsFrame() const override;
    bool drawsFrame(int32_t time) const override;
    void frameDone(int32_t time) override;
    int finish(LoopEnd end, std::string& failure) override;

private:
    bool writes(int32_t time) const { return time >= settings_.fromMs && time < settings_.toMs; }
    void writeQueued(int width, int height);
    bool fail(const std::string& why);
    void showProgress(bool last);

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
