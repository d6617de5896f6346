#pragma once
// An MP3 file decoded frame by frame into stereo samples at a chosen output
// rate (linear interpolation when it differs from the file's rate).
//
// Contract:
//   open(path)   -> true when the file exists, can be read and its first frame
//                   decodes; false otherwise (the stream then yields silence).
//   read(out, n) -> writes n interleaved stereo frames in -1..1 to out and
//                   returns how many of them came from the file; after the
//                   end of the file the rest is silence.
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

    void* handle_ = nullptr;            // mpg123_handle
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
};
