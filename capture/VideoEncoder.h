#pragma once
// A video file written by ffmpeg child processes: raw frames through a pipe,
// encoded as H.264 (yuv420p), in the container the capture's outputs table
// names for the path (capture/CaptureOutput.h).
// With music, the soundtrack is mixed frame by frame as the frames are
// written and encoded (AAC) by a second ffmpeg at the same time, so at the
// end the two streams are only put together. All of it is written under
// temporary names (in the target's directory, or for a device or FIFO in the
// temporary folder); the file appears under its name only when complete.
#include <functional>

#include "capture/CaptureSink.h"
#include "capture/ChildProcess.h"
#include "capture/FrameRate.h"
#include "capture/SoundtrackMixer.h"
#include "capture/VideoQuality.h"

class VideoEncoder : public CaptureSink {
public:
    // `container`: ffmpeg's name for it ("mp4"). `musicPath`: the
    // soundtrack's music (empty: a video without sound). Music that cannot
    // be read or decoded fails start() when `musicRequired` (named by the
    // user; inputUnusable() then says so), else it gives a video without
    // sound and a notice(). `stop` is asked while waiting for ffmpeg (a full
    // pipe, an encode or mux to finish), for the music (a FIFO) or for the
    // output FIFO's reader; true ends the wait, kills ffmpeg and fails the step.
    VideoEncoder(std::string path, std::string container, FrameRate rate, VideoQuality quality,
                 std::string musicPath, bool musicRequired, std::function<bool()> stop = {});
    ~VideoEncoder() override;

    // Checks that ffmpeg is there, opens the music and starts the
    // soundtrack's encoder.
    bool start(std::string& error) override;
    bool write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
               std::string& error) override;
    bool finish(std::string& error) override;
    void discard() override;
    // Kills ffmpeg, so that a write blocked on it fails.
    void interrupt() override;
    // start() failed on music the user named.
    bool inputUnusable() const override { return musicUnusable_; }
    // When the video will have no sound although music was meant (the
    // default music is missing).
    std::string notice() const override { return notice_; }
    bool withSound() const override { return withSound_; }

private:
    bool startEncoder(int width, int height, std::string& error);
    // Runs ffmpeg to completion; false with its first error line.
    bool runFfmpeg(const std::vector<std::string>& arguments, std::string& error);
    // True (with a reason) once the stop check asks to end.
    bool stopped(std::string& error) const;
    void removeTemporaries();

    std::string path_;
    std::string container_;
    FrameRate rate_;
    VideoQuality quality_;
    std::string musicPath_;
    bool musicRequired_;
    bool musicUnusable_ = false;
    std::string notice_;
    std::function<bool()> stop_;
    // ffmpeg's stderr is kept in memory: on a full disk a log file beside
    // the video would be empty.
    std::string videoTemp_, muxTemp_, soundTemp_;
    ChildProcess encoder_;
    bool encoding_ = false;
    SoundtrackMixer mixer_;
    ChildProcess soundEncoder_;
    bool withSound_ = false;
    std::vector<int16_t> pcm_;  // one frame's soundtrack, reused
    bool planar_ = false;       // frames go to ffmpeg as yuv420p (even sizes), else as BGRA
    std::vector<uint8_t> yuv_;  // reused for every frame
};
