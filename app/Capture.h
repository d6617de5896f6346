#pragma once
// `velta --capture`: the show rendered off-screen at a fixed frame rate, each
// frame read from the virtual display after the scene is rendered and written
// to numbered PNG files or to a video (with the soundtrack mixed as it would
// play). Frame k is at floor(k * 1000 / rate) ms; the frames with
// fromMs <= t < toMs are drawn and written, numbered by k, and the show is
// played through the ones before them without drawing. This is the capture
// command: the output checked and made ready, its writer chosen by the table
// of capture kinds (capture/CaptureOutput.h); the frames are recorded by
// CaptureRecorder (app/CaptureRecorder.h).
#include <string>

#include "app/Application.h"
#include "capture/CaptureSettings.h"
#include "tools/cli/ExitCode.h"

// Exit codes besides 0, from the programs' shared table.
constexpr int kCaptureCannotRender = kExitFailure;          // no GL window or scene
constexpr int kCaptureBadInput = kExitFailure;              // music named with --music that cannot be used
constexpr int kCaptureBadRequest = kExitUsage;              // a path that is no capture output, no frame in range,
                                                            // a size beyond the driver
constexpr int kCaptureOutputFailed = kExitOutputNotWritten; // unwritable path, no ffmpeg, a failed write
// SIGINT, SIGTERM or SIGHUP ends a capture with exitCodeForSignal(signal),
// nothing written.

// Checks the output before anything is rendered, renders, and completes the
// output. On failure `failure` holds one line and nothing is left under the
// final name(s).
// Of `show`, the show (null: the built-in one) and the memory limit count.
int runCapture(const CaptureSettings& settings, std::string& failure, const RunOptions& show = RunOptions());
