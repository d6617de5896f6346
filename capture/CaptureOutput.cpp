/*
 * Sorts a capture path into frames, a picture or a video, and builds the matching sink. The tests
 * run in a fixed order: the frame number first, then the extension, and last what exists at the
 * path, so a FIFO named x.mp4 gets the mp4 container and not the stream one. The error text and
 * the matching both read kVideoFormats, so a new row there reaches both.
 */
#include "capture/CaptureOutput.h"

#include <sys/stat.h>

#include <cctype>

#include "capture/PngSequenceWriter.h"
#include "capture/VideoEncoder.h"

namespace {

struct VideoFormat {
    const char* extension;  // lower case, with the dot
    const char* container;  // ffmpeg's muxer: H.264 video, AAC sound
};

// The containers a capture writes; any case of the extension.
constexpr VideoFormat kVideoFormats[] = {
    {".mp4", "mp4"},
    {".mkv", "matroska"},
    {".mov", "mov"},
};

// A device or FIFO named without one of the extensions: Matroska, which
// needs no seeking back to be read.
constexpr const char* kStreamContainer = "matroska";

// Lowers only the path's characters, so `extension` has to be in lower case already.
bool endsWith(const std::string& path, const char* extension) {
    const std::string end(extension);
    // Something must stand before the extension in the last part of the path: "a.mp4" passes,
    // ".mp4" and "out/.mp4" do not.
    if (path.size() <= end.size() || path[path.size() - end.size() - 1] == '/') return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - end.size() + i])) != end[i]) return false;
    return true;
}

}  // namespace

std::string captureVideoExtensions() {
    std::string list;
    const size_t count = sizeof kVideoFormats / sizeof kVideoFormats[0];
    for (size_t i = 0; i < count; ++i) {
        // The last entry gets " or " and those between a comma: with three entries, i = 1 adds ",
        // " and i = 2 adds " or ".
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += kVideoFormats[i].extension;
    }
    return list;
}

bool classifyCaptureOutput(const std::string& path, CaptureOutput& output, std::string& error) {
    // Clears what an earlier call left. The video branches below set only the container and rely
    // on the default kind, Video.
    output = CaptureOutput{};
    switch (classifyFramePath(path, output.pattern)) {
    case FramePathKind::Invalid:
        error = "bad capture path '" + path +
                "': PNG frames take one frame number (%d or %0Nd), and %% for a percent sign";
        return false;
    case FramePathKind::Sequence:
        if (!endsWith(path, ".png")) {
            error = "'" + path + "' does not end in .png: frames are written as PNG pictures";
            return false;
        }
        output.kind = CaptureKind::Frames;
        return true;
    case FramePathKind::Video:
        break;
    }
    if (endsWith(path, ".png")) {
        output.kind = CaptureKind::Picture;
        // Drops whatever classifyFramePath put into the pattern; the whole path becomes the fixed
        // name.
        output.pattern = FramePattern{};
        output.pattern.prefix = path;
        output.pattern.single = true;
        return true;
    }
    for (const VideoFormat& format : kVideoFormats) {
        if (endsWith(path, format.extension)) {
            output.container = format.container;
            return true;
        }
    }
    struct stat info;
    // A regular file without a known extension is refused even if it exists, and so is a missing
    // path.
    if (stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode))) {
        output.container = kStreamContainer;
        return true;
    }
    error = "cannot capture into '" + path + "': a video is written as " + captureVideoExtensions() +
            " (containers that take H.264 with AAC sound), PNG frames as NAME%05d.png, one picture as NAME.png";
    return false;
}

std::unique_ptr<CaptureSink> makeCaptureSink(const CaptureOutput& output, const CaptureSettings& settings,
                                             std::function<bool()> stop) {
    switch (output.kind) {
    case CaptureKind::Frames:
    case CaptureKind::Picture:
        // One writer serves both kinds; the pattern's `single` marks the picture.
        return std::make_unique<PngSequenceWriter>(output.pattern, std::move(stop));
    case CaptureKind::Video:
        break;
    }
    // The path comes from the settings, since CaptureOutput carries only the container for a
    // video.
    return std::make_unique<VideoEncoder>(settings.path, output.container, settings.rate, settings.video,
                                          settings.musicPath, settings.musicChosen, std::move(stop));
}
