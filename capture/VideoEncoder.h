#pragma once
// A video file written by an ffmpeg child process: raw frames through a
// pipe, encoded as H.264 (yuv420p), the container chosen by the file's
// extension. With a soundtrack, a second ffmpeg run muxes it in (AAC). All of
// it is written under temporary names in the target's directory; the file
// appears under its name only when complete.
#include <functional>

#include "capture/CaptureSink.h"
#include "capture/ChildProcess.h"
#include "capture/FrameRate.h"
#include "capture/VideoQuality.h"

class VideoEncoder : public CaptureSink {
public:
    // `soundtrack` is called once all frames are encoded, with a WAV path to
    // write; it returns false when there is no music (no audio stream) and
    // sets `error` when writing failed.
    using Soundtrack = std::function<bool(const std::string& wavPath, std::string& error)>;

    // `stop` is asked while waiting for ffmpeg (a full pipe, an encode or mux
    // to finish); true ends the wait, kills ffmpeg and fails the step.
    VideoEncoder(std::string path, FrameRate rate, VideoQuality quality, Soundtrack soundtrack,
                 std::function<bool()> stop = {});
    ~VideoEncoder() override;

    bool start(std::string& error) override;
    bool write(int64_t frame, std::vector<uint8_t>& bgra, int width, int height, std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;
    // Kills ffmpeg, so that a write blocked on it fails.
    void interrupt() override;

private:
    bool startEncoder(int width, int height, std::string& error);
    // Runs ffmpeg to completion; false with its first error line.
    bool runFfmpeg(const std::vector<std::string>& arguments, std::string& error);
    // True (with a reason) once the stop check asks to end.
    bool stopped(std::string& error) const;
    void removeTemporaries();

    std::string path_;
    FrameRate rate_;
    VideoQuality quality_;
    Soundtrack soundtrack_;
    std::function<bool()> stop_;
    // ffmpeg's stderr is kept in memory: on a full disk a log file beside
    // the video would be empty.
    std::string videoTemp_, muxTemp_, wavTemp_;
    ChildProcess encoder_;
    bool encoding_ = false;
    bool planar_ = false;       // frames go to ffmpeg as yuv420p (even sizes), else as BGRA
    std::vector<uint8_t> yuv_;  // reused for every frame
};
