// velta's command line: the input is split at zero bytes into arguments.
// Accepted lines are consistent (capture settings only with --capture, no
// window options with it, the music path given to both, a rate
// of 1 to 1000 frames a second, from below to, encoder settings in range and
// only for a video); refused ones say why. A
// capture path is classified, and the frame times of the rate agree with
// the frame counts over the accepted range.
#include <climits>
#include <string>
#include <vector>

#include "app/BuiltinShow.h"
#include "app/CommandLine.h"
#include "capture/CaptureOutput.h"
#include "capture/FramePath.h"
#include "capture/FrameRate.h"
#include "capture/VideoQuality.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr size_t kMaxArguments = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"velta"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < kMaxArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && arguments.size() < kMaxArguments) arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    CommandLine line = parseCommandLine(static_cast<int>(arguments.size()), argv.data());
    const CommandLine again = parseCommandLine(static_cast<int>(arguments.size()), argv.data());
    FUZZ_EXPECT(line.error == again.error && line.capture == again.capture);
    if (!line.error.empty()) return 0;
    if (line.printShow) return 0;
    // Times are checked against the show's length once it is read.
    std::string error;
    if (!useShow(line, builtinShowModel(), error)) return 0;
    FUZZ_EXPECT(line.run.transport.startMs < line.run.show->lengthMs &&
                line.run.transport.loopTo <= line.run.show->lengthMs);
    FUZZ_EXPECT(line.run.musicPath == line.captureSettings.musicPath && !line.run.musicPath.empty());

    const CaptureSettings& capture = line.captureSettings;
    const FrameRate& rate = capture.rate;
    FUZZ_EXPECT(capture.fromMs >= 0 && capture.fromMs < capture.toMs);
    FUZZ_EXPECT(rate.numerator > 0 && rate.denominator > 0);
    FUZZ_EXPECT(rate.numerator >= rate.denominator && rate.numerator <= 1000 * rate.denominator);
    FUZZ_EXPECT(capture.video.crf >= 0 && capture.video.crf <= 51 && isX264Preset(capture.video.preset));
    FramePattern pattern;
    CaptureOutput output;
    std::string refused;
    // An accepted capture names an output of the table.
    const bool known = classifyCaptureOutput(capture.path, output, refused);
    FUZZ_EXPECT(!line.capture || known);
    const bool video = line.capture && takesEncoderSettings(output);
    if (!video) FUZZ_EXPECT(capture.video.crf == 18 && capture.video.preset == "ultrafast");
    if (!line.capture) {
        FUZZ_EXPECT(capture.path.empty() && rate.numerator == 60 && rate.denominator == 1);
        FUZZ_EXPECT(capture.fromMs == 0 && capture.toMs == INT32_MAX);
        return 0;
    }
    FUZZ_EXPECT(!capture.path.empty());
    FUZZ_EXPECT(line.run.screen == ScreenChoice::Ask && line.run.vsync);

    if (classifyFramePath(capture.path, pattern) == FramePathKind::Sequence) {
        for (int64_t frame : {int64_t{0}, int64_t{7}, int64_t{123456789}, int64_t{INT32_MAX}}) {
            const std::string path = framePathFor(pattern, frame);
            const std::string number = std::to_string(frame);
            FUZZ_EXPECT(path.size() == pattern.prefix.size() + std::max<size_t>(number.size(), pattern.width) +
                                           pattern.suffix.size());
            FUZZ_EXPECT(path.compare(0, pattern.prefix.size(), pattern.prefix) == 0);
            FUZZ_EXPECT(path.compare(path.size() - pattern.suffix.size(), pattern.suffix.size(), pattern.suffix) == 0);
        }
    }

    // Frame k is the first at or after each range end: the times before it are below.
    for (int32_t end : {capture.fromMs, capture.toMs}) {
        const int64_t frames = framesBefore(end, rate);
        FUZZ_EXPECT(frames >= 0);
        if (frames > 0) FUZZ_EXPECT(frameTimeMs(frames - 1, rate) < end);
        if (end < INT32_MAX) FUZZ_EXPECT(frameTimeMs(frames, rate) >= end);
    }
    return 0;
}
