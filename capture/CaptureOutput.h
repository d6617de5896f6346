#pragma once
// What a capture's PATH writes, read from the one table of outputs: numbered
// PNG frames, one PNG picture, or a video in a container that takes H.264
// with AAC sound. The command line checks a PATH with it before anything
// runs, and the capture makes its sink from it (makeCaptureSink): nothing
// else tells the outputs apart by name.
//
//   frames/%05d.png  PNG frames, numbered by the frame index k
//   shot.png         one PNG picture: the first frame written (at --from)
//   show.mp4 / .mkv / .mov   a video (mp4, matroska, mov)
//   an existing device or FIFO with no such extension: a Matroska video,
//       which a reader can play as it comes
// Anything else is a usage error naming these.
#include <functional>
#include <memory>
#include <string>

#include "capture/CaptureSettings.h"
#include "capture/CaptureSink.h"
#include "capture/FramePath.h"

enum class CaptureKind { Frames, Picture, Video };

struct CaptureOutput {
    CaptureKind kind = CaptureKind::Video;
    FramePattern pattern;   // Frames and Picture: the file names
    std::string container;  // Video: ffmpeg's name of the container
};

// Reads `path`; false with a one-line reason (a usage error).
bool classifyCaptureOutput(const std::string& path, CaptureOutput& output, std::string& error);

// The video extensions for people: ".mp4, .mkv or .mov".
std::string captureVideoExtensions();

// Whether the output takes the video encoder's settings (--crf, --preset).
inline bool takesEncoderSettings(const CaptureOutput& output) { return output.kind == CaptureKind::Video; }

// The sink that writes `output` (classified from settings.path) with
// `settings`; `stop` is asked while it waits (see the sinks).
std::unique_ptr<CaptureSink> makeCaptureSink(const CaptureOutput& output, const CaptureSettings& settings,
                                             std::function<bool()> stop);
