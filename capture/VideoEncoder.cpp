/*
 * Encodes frames and music into a video by feeding ffmpeg child processes through pipes. start()
 * opens the music, if one is named, and its encoder; the picture encoder waits for the first
 * write(), which brings the frame size. Each write() sends the frame's sound, then its picture,
 * and finish() ends both encoders, joins their files when there is sound and delivers the result
 * to the target. Until then all output sits in temporary files. encoding_ and withSound_ tell
 * which children are still to be finished or aborted.
 */
#include "capture/VideoEncoder.h"

#include <cstdio>
#include <cerrno>
#include <cstring>

#include "capture/CaptureFiles.h"
#include "capture/Yuv420.h"
#include "capture/SoundtrackMixer.h"
#include "tools/cli/OutputFile.h"

namespace {

// The -y option lets ffmpeg overwrite a leftover temporary without asking, and the error log level
// keeps routine messages out of the text that firstLine() quotes.
std::vector<std::string> quietFfmpeg() { return {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"}; }

std::string rateText(const FrameRate& rate) {
    return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

// ffmpeg reads a '%' in a file name as a frame number for some formats; the
// user's name is never shown to it, only our temporaries, which have none.
std::string withoutPercent(std::string name) {
    for (char& c : name)
        if (c == '%') c = '_';
    return name;
}

// The first line ffmpeg wrote to stderr.
std::string firstLine(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Blank lines are passed over: "\r\n\nBad input\n" gives "Bad input", and a text of blank
        // lines alone gives the fallback below.
        if (!line.empty()) return line;
        start = end + 1;
    }
    return "no reason given";
}

}  // namespace

VideoEncoder::VideoEncoder(std::string path, std::string container, FrameRate rate, VideoQuality quality,
                           std::string musicPath, bool musicRequired, std::function<bool()> stop)
    : path_(std::move(path)), container_(std::move(container)), rate_(rate), quality_(std::move(quality)),
      musicPath_(std::move(musicPath)), musicRequired_(musicRequired), stop_(std::move(stop)) {
    const std::string directory = temporaryFolderFor(path_);
    const std::string base = withoutPercent(baseNameOf(path_));
    // ffmpeg is told the container: the names need no extension, and are cut
    // short enough for any name the target may have.
    videoTemp_ = temporaryName(directory, "video-" + base);
    muxTemp_ = temporaryName(directory, "mux-" + base);
    soundTemp_ = temporaryName(directory, "soundtrack.m4a");
    encoder_.setStopCheck(stop_);
    soundEncoder_.setStopCheck(stop_);
}

VideoEncoder::~VideoEncoder() {
    if (encoding_) encoder_.abort();
    if (withSound_) soundEncoder_.abort();
    removeTemporaries();
}

bool VideoEncoder::start(std::string& error) {
    if (findProgram("ffmpeg").empty()) {
        error = "ffmpeg is needed to write a video and is not installed (or not in PATH); "
                "a PATH with a frame number such as frames/%05d.png writes PNG files without it";
        return false;
    }
    if (musicPath_.empty()) return true;
    const int sampleRate = 44100;
    switch (mixer_.open(musicPath_, soundTemp_ + ".music", rate_, sampleRate, stop_, error)) {
    case SoundtrackResult::Written:
        break;
    case SoundtrackResult::NoMusic:
        if (musicRequired_) {
            musicUnusable_ = true;
            error = "cannot use the music '" + musicPath_ + "': " + error;
            return false;
        }
        // Optional music that cannot be used is no failure: the reason moves to notice_, and
        // withSound_ is not set, so write() and finish() skip their sound steps.
        notice_ = "the video will have no sound: no music in '" + musicPath_ + "' (" + error +
                  "); --music FILE names the music";
        error.clear();
        return true;
    case SoundtrackResult::Stopped:
        error = "stopped";
        return false;
    case SoundtrackResult::WriteFailed:
        return false;
    }
    std::vector<std::string> arguments = quietFfmpeg();
    // Raw samples describe nothing themselves, so these options must match what mixFrame()
    // delivers: 16-bit values, two interleaved channels, at the rate given to the mixer.
    const std::vector<std::string> rest = {"-f", "s16le", "-ar", std::to_string(sampleRate), "-ac", "2",
                                           "-i", "pipe:0", "-c:a", "aac", "-b:a", "192k", soundTemp_};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    if (!soundEncoder_.startKeepingErrors(arguments, true)) {
        error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
    withSound_ = true;
    return true;
}

bool VideoEncoder::startEncoder(int width, int height, std::string& error) {
    // Converted here (the writer thread's time, well under ffmpeg's), the
    // frames cross the pipe in 4:2:0, 1.5 bytes a pixel instead of 4.
    planar_ = width % 2 == 0 && height % 2 == 0;
    std::vector<std::string> arguments = quietFfmpeg();
    // Raw frames carry no header, so format, size and rate have to be told once; a later frame of
    // another size would be misread.
    const std::vector<std::string> rest = {
        "-f", "rawvideo", "-pix_fmt", planar_ ? "yuv420p" : "bgra",
        "-s", std::to_string(width) + "x" + std::to_string(height), "-framerate", rateText(rate_), "-i", "pipe:0",
        "-c:v", "libx264", "-preset", quality_.preset, "-crf", std::to_string(quality_.crf),
        "-pix_fmt", "yuv420p", "-f", container_, videoTemp_};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    if (!encoder_.startKeepingErrors(arguments, true)) {
        error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
    encoding_ = true;
    return true;
}

bool VideoEncoder::write(int64_t frame, int volume, std::vector<uint8_t>& bgra, int width, int height,
                         std::string& error) {
    if (!encoding_ && !startEncoder(width, height, error)) return false;
    if (withSound_) {
        mixer_.mixFrame(frame, volume, pcm_);
        if (!soundEncoder_.write(pcm_.data(), pcm_.size() * sizeof(int16_t))) {
            // Stop is asked first, because a stop request can also end the child; the failure is
            // then reported as "stopped" rather than as ffmpeg's. withSound_ stays set in that
            // case, leaving the child to discard() or the destructor.
            if (stopped(error)) return false;
            soundEncoder_.finish();
            withSound_ = false;
            error = "ffmpeg stopped taking the soundtrack: " + firstLine(soundEncoder_.errorOutput());
            return false;
        }
    }
    if (planar_) bgraToYuv420(bgra.data(), width, height, yuv_);
    const std::vector<uint8_t>& picture = planar_ ? yuv_ : bgra;
    if (!encoder_.write(picture.data(), picture.size())) {
        // Cleared for both ways out, since each reaps the child here and a later discard() must
        // not abort it again.
        encoding_ = false;
        if (stopped(error)) {
            encoder_.abort();
            return false;
        }
        encoder_.finish();
        error = "ffmpeg stopped taking frames: " + firstLine(encoder_.errorOutput());
        return false;
    }
    return true;
}

bool VideoEncoder::stopped(std::string& error) const {
    // The error text is overwritten only when a stop was requested, so callers can fall back to
    // their own reason.
    if (!stop_ || !stop_()) return false;
    error = "stopped";
    return true;
}

bool VideoEncoder::runFfmpeg(const std::vector<std::string>& arguments, std::string& error) {
    ChildProcess mux;
    mux.setStopCheck(stop_);
    if (!mux.startKeepingErrors(arguments, false)) {
        error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
    if (!mux.finish()) {
        if (!stopped(error)) error = "ffmpeg failed: " + firstLine(mux.errorOutput());
        return false;
    }
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    if (!encoding_) {
        error = "no frames to encode";
        return false;
    }
    // Cleared before the wait, which reaps the child whether it succeeds or not. If the picture
    // fails, withSound_ is still set and the sound encoder is left for discard() or the destructor
    // to abort.
    encoding_ = false;
    if (!encoder_.finish()) {
        if (!stopped(error)) error = "ffmpeg failed: " + firstLine(encoder_.errorOutput());
        return false;
    }
    std::string finished = videoTemp_;
    if (withSound_) {
        withSound_ = false;
        if (!soundEncoder_.finish()) {
            if (!stopped(error)) error = "ffmpeg failed on the soundtrack: " + firstLine(soundEncoder_.errorOutput());
            return false;
        }
        // Both streams are encoded already: they are only copied into one file.
        std::vector<std::string> arguments = quietFfmpeg();
        const std::vector<std::string> rest = {"-i", videoTemp_, "-i", soundTemp_, "-map", "0:v", "-map", "1:a",
                                               "-c", "copy", "-f", container_, muxTemp_};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        if (!runFfmpeg(arguments, error)) return false;
        finished = muxTemp_;
    }
    // The last moment a signal can still leave the old output as it was.
    if (stopped(error)) return false;
    // Through a link to its target, into a device or FIFO: never replace them.
    if (!deliverOutput(finished, path_, stop_, error)) return false;
    // With sound, the two files that were joined are still there to clear. After a failure above,
    // discard() or the destructor does this instead.
    removeTemporaries();
    return true;
}

void VideoEncoder::discard() {
    if (encoding_) encoder_.abort();
    if (withSound_) soundEncoder_.abort();
    // A second call, or the destructor afterwards, finds both flags false and only repeats the
    // removal.
    encoding_ = false;
    withSound_ = false;
    removeTemporaries();
}

void VideoEncoder::interrupt() {
    // The flags stay as they are, so that discard() or the destructor still aborts the children.
    // The joining ffmpeg is local to runFfmpeg() and is not reached from here; it is given stop_
    // instead.
    encoder_.kill();
    soundEncoder_.kill();
}

void VideoEncoder::removeTemporaries() {
    // Removing a name that was never created just fails, and the result is ignored, so this may
    // run at any stage.
    for (const std::string* name : {&videoTemp_, &muxTemp_, &soundTemp_}) std::remove(name->c_str());
}
