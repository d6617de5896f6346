#pragma once
// An MP3 file decoded frame by frame into stereo samples at a chosen output
// rate (linear interpolation when it differs from the file's rate).
//
// Contract:
//   open(path)   -> a regular file: true when it exists, can be read and its
//                   first frame decodes; false otherwise (the stream then
//                   yields silence). Anything else that can be opened (a
//                   FIFO, `<(...)`, a device): true at once. It is read whole
//                   (up to PipeBuffer's limit) into memory by a thread of its
//                   own while the stream plays silence and counts its time
//                   (waiting() is true); once all of it came the stream plays
//                   on from where it stands by then, or stays silent when it
//                   does not decode. No call ever waits for its writer.
//   read(out, n) -> writes n interleaved stereo frames in -1..1 to out and
//                   returns how many of them came from the file; after the
//                   end of the file the rest is silence.
//   seekTo(ms)   -> the next frame read is the file's frame at ms (sample
//                   exact); past the end the stream is finished. false when
//                   nothing is open or the decoder cannot seek.
//   timeMs()     -> the file position of the next frame read, in ms.
//   setPlaybackRate(hz) -> the file is read as if its rate were hz (a tape
//                   played faster or slower: pitch and tempo change together).
//                   While waiting() the rate is taken as kWaitingRate, and
//                   the ratio asked for applies to the real one later.
// Nothing allocates after open, so read may run on an audio thread (but the
// one read that takes over music that has just come in full). One thread at a
// time.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "compat/PipeBuffer.h"

class SoundStream {
public:
    SoundStream() = default;
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // The rate a stream reports while its music is still coming.
    static constexpr int kWaitingRate = 44100;

    bool open(const char* path);
    // The file's own sample rate (0 before a successful open, and while waiting()).
    int sourceRate() const { return sourceRate_; }
    // Music from a pipe that has not come in full yet: silence meanwhile.
    bool waiting() const { return pending() && !pipe_->complete(); }
    // The rate read produces; the file's rate until set.
    void setOutputRate(int rate);
    int read(float* out, int frames);
    bool seekTo(int ms);
    int timeMs() const;
    // The rate the file plays at (its own until set; 0 before open).
    int playbackRate() const;
    void setPlaybackRate(int hz);
    bool finished() const { return !pending() && !current_.valid; }

    // Where the decoder reads a pipe's music from memory.
    struct Memory {
        const PipeBuffer* pipe = nullptr;
        size_t position = 0;
    };

private:
    struct Frame {
        float left = 0.0f;
        float right = 0.0f;
        bool valid = false;
    };

    void close();
    // Music from a pipe that the decoder has not taken over yet (the next read does).
    bool pending() const { return pipe_ && !adopted_; }
    // After the decoder is open on a file or on memory: its format and first
    // frame. False when it gives no audio.
    bool startDecoding();
    // Music from a pipe came in full: decodes it from memory and stands at
    // the time counted meanwhile. False when it does not decode.
    bool adoptPipe();
    bool seekFrame(int64_t frame);
    // The next stereo frame of the file; invalid (silent) once it has ended.
    Frame nextFrame();
    // Decodes the next MPEG frame into the decoder's buffer; false at the end
    // of the file or on an error.
    bool decodeNext();
    void updateStep();
    // Fills current_ and following_ from the decoder's position.
    void prime();

    void* handle_ = nullptr;            // mpg123_handle
    // Music that is not a regular file, read by a thread of its own; the
    // decoder reads its bytes once they are complete.
    std::unique_ptr<PipeBuffer> pipe_;
    bool adopted_ = false;              // the decoder reads pipe_'s bytes
    Memory memory_;
    double waitedMs_ = 0.0;             // the stream's time while waiting()
    double waitingSpeed_ = 1.0;         // playback rate / source rate asked for while waiting()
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
