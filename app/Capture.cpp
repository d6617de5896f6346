#include "app/Capture.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/BuiltinShow.h"
#include "app/CaptureRecorder.h"
#include "capture/AsyncSink.h"
#include "capture/CaptureFiles.h"
#include "capture/CaptureOutput.h"
#include "capture/CaptureReport.h"
#include "signals/Interrupts.h"
#include "tools/cli/PrintableText.h"

namespace {

using Clock = CaptureRecorder::Clock;

// A video going into a pipe, socket or terminal that is standard output
// itself (/dev/stdout, /dev/fd/1): the closing line says so rather than
// naming a file nobody sees.
bool isStandardOutput(const std::string& path) {
    struct stat named, out;
    if (stat(path.c_str(), &named) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    if (named.st_dev != out.st_dev || named.st_ino != out.st_ino) return false;
    return S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode) || isatty(STDOUT_FILENO) == 1;
}

// "velta: wrote ...", for a capture that completed.
void reportWritten(const CaptureSettings& settings, const CaptureOutput& output, bool audio, int64_t first,
                   int64_t frames, Clock::time_point started) {
    CaptureSummary summary;
    summary.kind = output.kind;
    summary.name = framePathFor(output.pattern, first);
    summary.lastName = framePathFor(output.pattern, first + frames - 1);
    if (output.row().encoded && isStandardOutput(settings.path)) summary.name.clear();
    summary.frames = frames;
    summary.rate = settings.rate;
    summary.firstMs = frameTimeMs(first, settings.rate);
    summary.audio = audio;
    summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::fprintf(stderr, "velta: %s\n", printableText(captureSummaryText(summary)).c_str());
    std::fflush(stderr);
}

// Checks the target, then renders into it; the exit code.
int captureInto(const CaptureSettings& settings, const CaptureOutput& output, const std::string& target,
                std::string& failure, const RunOptions& show) {
    const Clock::time_point started = Clock::now();
    if (!checkWritableDirectory(temporaryFolderFor(target), failure)) return kCaptureOutputFailed;
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        failure = "cannot write '" + target + "': it is a directory";
        return kCaptureOutputFailed;
    }
    // A read-only file is refused before anything is rendered.
    if (!output.row().manyFiles && !checkReplaceable(target, failure)) return kCaptureOutputFailed;

    // A dead ffmpeg must show up as a failed write, not end velta.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<CaptureSink> sink = makeCaptureSink(output, settings, captureInterrupted);
    const CaptureSink& writer = *sink;  // still asked once wrapped: why it could not start, its notice
    // The renderer hands frames over and draws on while a thread writes them.
    // Two in flight: the writer has the next frame as soon as it is done with
    // one; each more would only even out uneven frames, for a frame's memory.
    sink = std::make_unique<AsyncSink>(std::move(sink), 2, [] { return interruptSignal() != 0; });
    catchInterrupts();
    // Checked before anything is rendered.
    std::string error;
    if (!sink->start(error)) {
        // Waiting for music from a FIFO, say.
        if (const int signal = interruptSignal(); signal != 0) {
            failure = captureInterruptionMessage(signal);
            return exitCodeForSignal(signal);
        }
        failure = error;
        return writer.inputUnusable() ? kCaptureBadInput : kCaptureOutputFailed;
    }
    const bool audio = writer.withSound();
    const ProgressReader reader = settings.quiet                   ? ProgressReader::Nobody
                                  : isatty(STDERR_FILENO) == 1 ? ProgressReader::Terminal
                                                               : ProgressReader::Log;
    // The length is for the progress line only: the timeline decides the end.
    const std::shared_ptr<const ShowModel> played = show.show ? show.show : builtinShowModel();
    CaptureRecorder recorder(settings, std::move(sink), played ? played->lengthMs : 0, writer.notice(), reader);
    const int result = runApplication(recorder, failure, show);
    if (result == 0 && !settings.quiet)
        reportWritten(settings, output, audio, recorder.firstWritten(), recorder.written(), started);
    return result;
}

}  // namespace

int runCapture(const CaptureSettings& asked, std::string& failure, const RunOptions& show) {
    CaptureOutput output;
    if (!classifyCaptureOutput(asked.path, output, failure)) return kCaptureBadRequest;
    CaptureSettings settings = asked;
    if (output.row().oneFrame) {
        // One picture: the first frame at or after --from, and no other.
        const int32_t first = frameTimeMs(framesBefore(settings.fromMs, settings.rate), settings.rate);
        if (first < settings.toMs) settings.toMs = first + 1;
    }
    const std::string target = framePathFor(output.pattern, 0);
    // Frames go into a folder of their own, made when missing; a video's
    // folder must exist (a typo there should not grow a tree of folders).
    std::vector<std::string> madeFolders;
    if (output.row().makesFolder && !makeDirectories(directoryOf(target), madeFolders, failure))
        return kCaptureOutputFailed;
    const int result = captureInto(settings, output, target, failure, show);
    if (result != 0) removeDirectories(madeFolders);
    return result;
}
