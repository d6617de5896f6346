/*
 * Decides from a PATH alone what a capture writes, and makes the sink that writes it. Everything
 * hangs on one constant table: classifyCaptureOutput tries its rows in order and the first match
 * fills a CaptureOutput, whose row then supplies the factory that makeCaptureSink calls. The help
 * text, the Markdown table and the error messages are built from the same rows, so they follow any
 * change to the table. Nothing here changes after start-up, and the row order matters twice: for
 * matching and for lookup by kind.
 */
#include "capture/CaptureOutput.h"

#include <sys/stat.h>

#include <cctype>
#include <iterator>

#include "capture/PngSequenceWriter.h"
#include "capture/VideoEncoder.h"

namespace {

// Serves both numbered frames and the single picture: the pattern alone tells the writer which it
// is, so the settings go unused.
std::unique_ptr<CaptureSink> makePngSink(const CaptureOutput& output, const CaptureSettings&,
                                         std::function<bool()> stop) {
    return std::make_unique<PngSequenceWriter>(output.pattern, std::move(stop));
}

// Takes the path from the settings, not from the pattern; the output contributes only the
// container chosen during classification.
std::unique_ptr<CaptureSink> makeVideoSink(const CaptureOutput& output, const CaptureSettings& settings,
                                           std::function<bool()> stop) {
    return std::make_unique<VideoEncoder>(settings.path, output.container, settings.rate, settings.video,
                                          settings.musicPath, settings.musicChosen, std::move(stop));
}

// The capture kinds, in the order a PATH is tried against them, which is
// CaptureKind's order (checked below).
constexpr CaptureKindRow kCaptureKinds[] = {
    {CaptureKind::Frames, "PNG frames", CaptureMatch::FrameNumber, {{".png", nullptr}}, nullptr,
     "frames/%05d.png",
     "one PNG file per frame, numbered by the frame index k (%% in PATH is a percent sign)",
     false, true, true, false, makePngSink},
    {CaptureKind::Picture, "one PNG picture", CaptureMatch::Ending, {{".png", nullptr}}, nullptr, "shot.png",
     "one PNG picture: the first frame at or after --from", true, false, false, false, makePngSink},
    {CaptureKind::Video, "a video", CaptureMatch::Ending, {{".mp4", "mp4"}, {".mkv", "matroska"}, {".mov", "mov"}},
     nullptr, "show.mp4",
     "an H.264 video with AAC sound (the music as it would play), written by ffmpeg in MP4, Matroska or "
     "QuickTime; a % in PATH is an ordinary character (50%.mp4)",
     false, false, false, true, makeVideoSink},
    // Matroska needs no seeking back to be read.
    {CaptureKind::Stream, "a video stream", CaptureMatch::Device, {}, "matroska", "/dev/null",
     "a Matroska video, which a reader can play as it comes", false, false, false, true, makeVideoSink},
};

// Evaluated at compile time. captureKindRow indexes the table by kind, so a row out of place would
// hand back another kind's factory. Only existing rows are walked, so a kind added without a row
// still passes.
constexpr bool rowsInKindOrder() {
    for (size_t i = 0; i < std::size(kCaptureKinds); ++i)
        if (static_cast<size_t>(kCaptureKinds[i].kind) != i) return false;
    return true;
}
static_assert(rowsInKindOrder(), "kCaptureKinds must list the kinds in CaptureKind's order, one row each");

// Ignores case in the path only, so `extension` must be given in lower case: "shot.PNG" matches
// ".png".
bool endsWith(const std::string& path, const char* extension) {
    const std::string end(extension);
    // A name must stand before the ending: ".png" is too short, and "frames/.png" has a slash just
    // ahead of it.
    if (path.size() <= end.size() || path[path.size() - end.size() - 1] == '/') return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - end.size() + i])) != end[i]) return false;
    return true;
}

// Counts the filled entries. Callers then index from 0 up to this count, so a row's endings must
// come first, with no null between them.
size_t endingCount(const CaptureKindRow& row) {
    size_t count = 0;
    for (const CaptureEnding& ending : row.endings) count += ending.ending != nullptr;
    return count;
}

// ".mp4, .mkv or .mov", each with `before` and `after` around it.
std::string endingsText(const CaptureKindRow& row, const std::string& quote) {
    std::string list;
    const size_t count = endingCount(row);
    for (size_t i = 0; i < count; ++i) {
        // With three endings, i = 1 adds a comma and i = 2 adds " or "; a single ending gets no
        // separator.
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += quote + row.endings[i].ending + quote;
    }
    return list;
}

// The result points into the row, so it lives as long as the row does; null means no ending
// matched, as for a row without endings.
const CaptureEnding* endingOf(const CaptureKindRow& row, const std::string& path) {
    for (size_t i = 0; i < endingCount(row); ++i)
        if (endsWith(path, row.endings[i].ending)) return &row.endings[i];
    return nullptr;
}

bool isDevice(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a device counts as one, while a path that does not exist
    // makes it fail and gives false.
    return stat(path.c_str(), &info) == 0 &&
           (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode));
}

// "NAME%05d.png", "NAME.mp4, .mkv or .mov": a row's PATHs in short.
std::string pathShort(const CaptureKindRow& row) {
    switch (row.match) {
    case CaptureMatch::FrameNumber:
        return "NAME%05d" + endingsText(row, "");
    case CaptureMatch::Ending:
        return "NAME" + endingsText(row, "");
    case CaptureMatch::Device:
        return "an existing device or FIFO";
    }
    return {};
}

}  // namespace

std::span<const CaptureKindRow> captureKinds() { return kCaptureKinds; }

const CaptureKindRow& captureKindRow(CaptureKind kind) {
    // In order (rowsInKindOrder); a kind past the last row has none yet
    // (tests/capture/capture_output_test.cpp counts them).
    const size_t index = static_cast<size_t>(kind);
    // A kind beyond the table gets the first row, which avoids reading past the end.
    return kCaptureKinds[index < std::size(kCaptureKinds) ? index : 0];
}

std::string capturePathText(const CaptureKindRow& row, bool markdown) {
    const std::string quote = markdown ? "`" : "";
    switch (row.match) {
    case CaptureMatch::FrameNumber:
        return "with a frame number (" + quote + "%d" + quote + ", " + quote + "%05d" + quote + "), ending in " +
               endingsText(row, quote);
    case CaptureMatch::Ending:
        return "ending in " + endingsText(row, quote) + ", any case";
    case CaptureMatch::Device:
        return "an existing device or FIFO named with none of the endings above";
    }
    return {};
}

std::string captureOutputsHelp() {
    std::string text = "PATH writes what the first of these it matches says: ";
    for (const CaptureKindRow& row : kCaptureKinds) {
        if (&row != kCaptureKinds) text += "; ";
        const char* lead = row.match == CaptureMatch::Device ? "a PATH that is " : "a PATH ";
        text += lead + capturePathText(row, false) + " (" + row.example + ") writes " + row.writes;
    }
    return text;
}

std::string captureOutputsMarkdown() {
    std::string text = "| PATH | writes |\n|---|---|\n";
    for (const CaptureKindRow& row : kCaptureKinds)
        text += "| " + capturePathText(row, true) + " (`" + row.example + "`) | " + row.writes + " |\n";
    return text;
}

bool classifyCaptureOutput(const std::string& path, CaptureOutput& output, std::string& error) {
    // Reset first, so after a failure the caller holds a default output, not one left from an
    // earlier call.
    output = CaptureOutput{};
    FramePattern numbered;
    const FramePathKind pathKind = classifyFramePath(path, numbered);
    if (pathKind == FramePathKind::Invalid) {
        error = "bad capture path '" + path +
                "': PNG frames take one frame number (%d or %0Nd), and %% for a percent sign";
        return false;
    }
    const bool hasNumber = pathKind == FramePathKind::Sequence;
    for (const CaptureKindRow& row : kCaptureKinds) {
        // A path with a frame number is tried only against numbered rows, and one without only
        // against the others: "shot.png" skips the first row and becomes a single picture.
        if ((row.match == CaptureMatch::FrameNumber) != hasNumber) continue;
        const CaptureEnding* ending = endingOf(row, path);
        switch (row.match) {
        case CaptureMatch::FrameNumber:
            // Inside this switch, continue goes on to the next row, while break accepts this one.
            if (!ending) continue;
            output.pattern = numbered;
            break;
        case CaptureMatch::Ending:
            if (!ending) continue;
            break;
        case CaptureMatch::Device:
            // Rows with endings come earlier, so a FIFO named "out.mp4" is taken as a video and
            // never gets here.
            if (!isDevice(path)) continue;
            break;
        }
        output.kind = row.kind;
        if (row.match != CaptureMatch::FrameNumber) {
            // Without a number the whole path is the prefix, and `single` marks that there is just
            // one file.
            output.pattern.prefix = path;
            output.pattern.single = true;
        }
        // The matched ending's container wins, then the row's own, then an empty string:
        // "show.mkv" gives "matroska" from its ending, "/dev/null" the same from its row, and
        // "shot.png" none.
        output.container = ending && ending->container ? ending->container : row.container ? row.container : "";
        return true;
    }
    if (hasNumber) {
        error = "'" + path + "' has a frame number but does not end as numbered frames do:";
        const char* separator = " ";
        for (const CaptureKindRow& row : kCaptureKinds) {
            if (row.match != CaptureMatch::FrameNumber) continue;
            error += separator + std::string(row.name) + " are " + pathShort(row);
            separator = "; ";
        }
        return false;
    }
    error = "cannot capture into '" + path + "': it names none of ";
    for (const CaptureKindRow& row : kCaptureKinds) {
        // Rows are compared by address to find the first and last, which works because the loop
        // refers to the table's own elements.
        if (&row != kCaptureKinds) error += &row + 1 == std::end(kCaptureKinds) ? " or " : ", ";
        error += std::string(row.name) + " (" + pathShort(row) + ")";
    }
    return false;
}

std::unique_ptr<CaptureSink> makeCaptureSink(const CaptureOutput& output, const CaptureSettings& settings,
                                             std::function<bool()> stop) {
    return output.row().makeSink(output, settings, std::move(stop));
}
