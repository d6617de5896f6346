#pragma once
// What a capture's PATH writes, read from the one table of capture kinds
// (kCaptureKinds in CaptureOutput.cpp). Each kind is one row: its name, the
// endings it takes, the texts for people and how it behaves, down to the
// writer it makes. The command line checks a PATH with it before anything
// runs, its --help, the refusal of a PATH and docs/capture.md's table are
// made from the rows, and the capture asks the row: nothing else tells the
// outputs apart by name. A new kind is a row here and its CaptureSink.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "capture/CaptureSettings.h"
#include "capture/CaptureSink.h"
#include "capture/FramePath.h"

// In the table's order, which is the order PATHs are tried in.
enum class CaptureKind { Frames, Picture, Video, Stream };

// How a row recognises its PATHs.
enum class CaptureMatch {
    FrameNumber,  // a frame number (%d, %05d) and one of the endings
    Ending,       // one of the endings (any case), no frame number
    Device,       // an existing device or FIFO that no row before claimed
};

struct CaptureEnding {
    const char* ending;     // lower case, with the dot
    const char* container;  // a video's: ffmpeg's muxer (H.264 video, AAC sound)
};

struct CaptureOutput;

struct CaptureKindRow {
    CaptureKind kind;
    const char* name;     // for people, in the refusal: "PNG frames"
    CaptureMatch match;
    CaptureEnding endings[3];  // unused entries are null
    const char* container;     // Device: the container written into it
    const char* example;       // a PATH of this kind, in --help and the documents
    const char* writes;        // what it writes, in --help and docs/capture.md
    // Behaviour.
    bool oneFrame;     // only the first frame at or after --from
    bool makesFolder;  // the PATH's folder is made when missing (and removed when the capture fails)
    bool manyFiles;    // one file per frame: no single target to check before rendering
    bool encoded;      // the video encoder: --crf and --preset, a soundtrack, named by PATH itself
    std::unique_ptr<CaptureSink> (*makeSink)(const CaptureOutput& output, const CaptureSettings& settings,
                                             std::function<bool()> stop);
};

// Every row, in order.
std::span<const CaptureKindRow> captureKinds();
const CaptureKindRow& captureKindRow(CaptureKind kind);

struct CaptureOutput {
    CaptureKind kind = CaptureKind::Video;
    FramePattern pattern;   // the file names; a single name for all but Frames
    std::string container;  // encoded kinds: ffmpeg's name of the container
    const CaptureKindRow& row() const { return captureKindRow(kind); }
};

// Reads `path`; false with a one-line reason (a usage error).
bool classifyCaptureOutput(const std::string& path, CaptureOutput& output, std::string& error);

// A row's PATH for people: "with a frame number (%d, %05d), ending in .png";
// `markdown` puts the names in code spans.
std::string capturePathText(const CaptureKindRow& row, bool markdown);

// --capture's --help: every row's PATH, example and what it writes.
std::string captureOutputsHelp();

// docs/capture.md's table of the rows (a test keeps the document equal to it).
std::string captureOutputsMarkdown();

// Whether the output takes the video encoder's settings (--crf, --preset).
inline bool takesEncoderSettings(const CaptureOutput& output) { return output.row().encoded; }

// The sink that writes `output` (classified from settings.path) with
// `settings`; `stop` is asked while it waits (see the sinks).
std::unique_ptr<CaptureSink> makeCaptureSink(const CaptureOutput& output, const CaptureSettings& settings,
                                             std::function<bool()> stop);
