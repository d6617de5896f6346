#pragma once
// An MP3 file decoded frame by frame into stereo samples at a chosen output
// rate (linear interpolation when it differs from the file's rate).
//
// Contract:
//   open(path)   -> true when the file exists, can be read and its first frame
//                   decodes; false otherwise (the stream then yields silence).
//                   Never waits for a writer: a FIFO (or device) is read as
//                   it comes, and one nobody writes to is empty (false).
//   read(out, n) -> writes n interleaved stereo frames in -1..1 to out and
//                   returns how many of them came from the file; after the
//                   end of the file the rest is silence.
//   seekTo(ms)   -> the next frame read is the file's frame at ms (sample
//                   exact); past the end the stream is finished. false when
//                   nothing is open or the decoder cannot seek.
//   timeMs()     -> the file position of the next frame read, in ms.
//   setPlaybackRate(hz) -> the file is read as if its rate were hz (a tape
//                   played faster or slower: pitch and tempo change together).
// Nothing allocates after open, so read may run on an audio thread. One
// thread at a time.
#include <cstddef>
#include <cstdint>

class SoundStream {
public:
    SoundStream() = default;
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    bool open(const char* path);
    // The file's own sample rate (0 before a successful open).
    int sourceRate() const { return sourceRate_; }
    // The rate read produces; the file's rate until set.
    void setOutputRate(int rate);
    int read(float* out, int frames);
    bool seekTo(int ms);
    int timeMs() const;
    // The rate the file plays at (its own until set; 0 before open).
    int playbackRate() const { return playbackRate_ > 0 ? playbackRate_ : sourceRate_; }
    void setPlaybackRate(int hz);
    bool finished() const { return !current_.valid; }

private:
    struct Frame {
        float left = 0.0f;
        float right = 0.0f;
        bool valid = false;
    };

    void close();
    // The next stereo frame of the file; invalid (silent) once it has ended.
    Frame nextFrame();
    // Decodes the next MPEG frame into the decoder's buffer; false at the end
    // of the file or on an error.
    bool decodeNext();
    void updateStep();
    // Fills current_ and following_ from the decoder's position.
    void prime();

    void* handle_ = nullptr;            // mpg123_handle
    int pipe_ = -1;                     // ours to close: a FIFO or device the decoder reads
    const int16_t* samples_ = nullptr;  // the decoded MPEG frame, interleaved stereo
    size_t sampleFrames_ = 0;
    size_t position_ = 0;
    bool ended_ = true;
    int sourceRate_ = 0;
    int outputRate_ = 0;
    // Interpolation between current_ and following_, fraction in 0..1.
    Frame current_;
    Frame following_;
    double fraction_ = 0.0;
    double step_ = 1.0;
    int playbackRate_ = 0;       // 0: the file's own rate
    int64_t currentFrame_ = 0;   // file frame number of current_
};
