#include "app/Application.h"

#include <cstdio>
#include <memory>
#include <thread>

#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/FramePacer.h"
#include "app/LiveResolution.h"
#include "app/LiveTransport.h"
#include "app/PumpMessage.h"
#include "app/Question.h"
#include "app/SceneBuilder.h"
#include "app/ShowReload.h"
#include "compat/GLProbe.h"
#include "compat/Offscreen.h"
#include "compat/Sound.h"
#include "compat/SoundControl.h"
#include "compat/WindowLimit.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "tools/cli/ExitCode.h"
#include "signals/Interrupts.h"
#include "tools/cli/PrintableText.h"

namespace {

// A missing or undecodable file leaves the show silent, as does no device.
// The stream, or null, for the transport to pause and seek. It stands at the
// show's first time before it plays: no sound from before --start is heard,
// and none at all before a show started paused is resumed. Music that was
// named (--music, a show file's own) and cannot be played is said once, in
// `silence`; the built-in show's own missing file is the original's silence.
FSOUND_STREAM* startMusic(const RunOptions& options, std::string& silence) {
    FSOUND_Init(44100, 1, 0);
    FSOUND_STREAM* stream = FSOUND_Stream_Open(options.musicPath.c_str(), 0, 0, 0);
    if (!stream && !options.musicPath.empty() && (options.musicChosen || !options.showPath.empty())) {
        const std::string reason = compatLastError();
        silence = "playing without music: " + (reason.rfind("Sound: ", 0) == 0 ? reason.substr(7) : reason);
    }
    const int32_t startMs = options.transport.startMs;
    if (stream && startMs != 0) FSOUND_Stream_SetTime(stream, startMs);
    if (options.transport.paused) FSOUND_SetPaused(0, true);
    if (stream) FSOUND_Stream_Play(0, stream);
    return stream;
}

// Swaps wait for the display's refresh where the driver can (adaptive: a
// late frame is shown at once rather than a whole refresh later); off, the
// loop draws as fast as it can, for measuring. True when the display took
// the swap interval asked for.
bool syncToDisplay(bool vsync) {
    auto setInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
    if (!setInterval) return false;
    if (!vsync) return setInterval(0);
    return setInterval(-1) || setInterval(1);
}

// Start-up, frame loop and shut-down; `recorder` null for the live show.
int run(const RunOptions& options, FrameRecorder* recorder, std::string& failure) {
    const ScreenChoice screen = options.screen;
    if (recorder) compatRenderOffscreen();  // before the first window exists
    const auto noWindow = [&] {
        return std::string("cannot open the OpenGL window: ") + compatLastError() +
               (recorder ? "" : " (velta needs a display; --capture does not)");
    };
    // Before anything is shown: whether OpenGL works here at all, so that a
    // missing driver is one line at once, not a failure after the question.
    const auto openGLWorks = [&] {
        switch (compatProbeOpenGL()) {
        case OpenGLProbe::Ready: return true;
        case OpenGLProbe::NoDisplay: failure = noWindow(); return false;
        case OpenGLProbe::NoContext: break;
        }
        failure = std::string("no usable OpenGL driver (") + compatLastError() +
                  "): install Mesa's (Debian: apt-get install libgl1-mesa-dri libglx-mesa0) or the graphics card's own";
        return false;
    };
    bool fullScreen = !recorder && screen == ScreenChoice::FullScreen;
    if (!recorder && screen == ScreenChoice::Ask) {  // before any other thread exists
        // SDL's box waits for its helper whatever signal is recorded: while
        // it asks, a signal ends velta at once (no thread, file or window of
        // its own to take down yet).
        endOnInterrupts(kVeltaProgram.name);
        if (!openGLWorks()) return 1;
        const QuestionAnswer answer = askFullScreen();
        if (answer == QuestionAnswer::Failed) {
            failure = noWindow();
            return 1;
        }
        if (answer == QuestionAnswer::Closed) return 0;
        fullScreen = answer == QuestionAnswer::Yes;
    }
    // From here a signal is recorded (the capture has done so already): it
    // closes the window as its close button would, and main() reports it.
    if (!recorder) catchInterrupts();
    if (!recorder && screen != ScreenChoice::Ask && !openGLWorks()) return 1;
    // The scene's pictures need no GL: they are made on a worker while the
    // window and context are made.
    SceneBuilder sceneBuilder(options.show, options.pictureLimits);
    // The class outlives the window: declared first, destroyed last.
    GLWindowClass windowClass;
    GLWindow window(windowClass);

    // A window beyond the window layer's limit fails whatever the display:
    // the limit is the reason, a usage error.
    int largestWidth = 0, largestHeight = 0;
    compatLargestWindow(largestWidth, largestHeight);
    if (!recorder && !fullScreen && (options.width > largestWidth || options.height > largestHeight)) {
        failure = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                  " is beyond the largest window, " + std::to_string(largestWidth) + "x" + std::to_string(largestHeight);
        return kExitUsage;
    }
    // Full screen draws at the display's own resolution unless a size was asked for.
    window.keepDisplayResolution = !options.sizeChosen;
    if (!window.create(options.width, options.height, fullScreen, "velta", 24, 8, 24, 8)) {
        failure = noWindow();
        return 1;
    }
    // A capture mixes the soundtrack itself, afterwards, from the volumes the
    // frames set: no device, no stream playing in real time.
    FSOUND_STREAM* music = nullptr;
    bool vsyncSet = false;
    std::string silence;  // why named music does not play
    if (!recorder) {
        vsyncSet = syncToDisplay(options.vsync);
        music = startMusic(options, silence);
        if (!silence.empty()) std::fprintf(stderr, "velta: %s\n", printableText(silence).c_str());
    }

    int result = 0;
    // A slow picture may be waited for; a signal, Escape or the window
    // closed end that wait as they end the show (the worker is left to stop).
    if (!sceneBuilder.wait([] { return interruptSignal() == 0 && pumpMessage(); })) {
        window.close();
        const int signal = interruptSignal();
        if (signal == 0) return 0;  // the window closed
        failure = interruptionText(signal);
        return exitCodeForSignal(signal);
    }
    {
        Demo demo;
        if (!demo.init(&sceneBuilder, &failure)) {
            result = 1;
        } else if (!recorder) {
            FrameClock clock;
            FrameLoopHooks hooks;
            hooks.waitMessage = waitForMessage;
            // Without vsync from the display, frames come at its refresh rate
            // all the same, unless --no-vsync asked for as many as there can be.
            std::unique_ptr<FramePacer> pacer;
            if (options.vsync) pacer = std::make_unique<FramePacer>(GetDeviceCaps(window.gl->dc, VREFRESH), vsyncSet);
            FramePacer::Clock::time_point nextPass{};
            hooks.pumpMessage = pumpMessage;
            hooks.present = [&window, &pacer, &nextPass](int32_t) {
                window.swapBuffers();
                if (pacer) nextPass = pacer->framePresented(FramePacer::Clock::now());
            };
            // Start, pause, seek, loop and speed for whoever watches; the
            // status from the start when measuring without vsync.
            Transport transport(demo, options.transport, music);
            LiveTransport live(transport, window.handle(), !options.vsync);
            live.onFrameSaved([](bool, const std::string& line) { std::fprintf(stderr, "velta: %s\n", line.c_str()); });
            live.attach(hooks);
            // The music's silence stays in the title, where a show's fault
            // takes its place while there is one.
            if (!silence.empty()) live.showFault(silence);
            // A show file plays anew when it or a file it uses is saved.
            std::unique_ptr<ShowReload> reload;
            if (!options.showPath.empty()) {
                reload = std::make_unique<ShowReload>(demo, transport, options.showPath, options.pictureLimits,
                                                      [&live, &silence](const std::string& fault) {
                                                          if (!fault.empty()) std::fprintf(stderr, "velta: %s\n", fault.c_str());
                                                          live.showFault(fault.empty() ? silence : fault);
                                                      });
                reload->attach(hooks);
            }
            // The pacer's wait comes before the next pass looks at its
            // messages (so that a key pressed during it is seen by whoever
            // looks first), before the pass reads the clock, and outside the
            // frame's time that dynamic resolution measures.
            auto pump = std::move(hooks.pumpMessage);
            hooks.pumpMessage = [&nextPass, pump] {
                std::this_thread::sleep_until(nextPass);
                return pump();
            };
            // Full screen without --size: the size drawn follows the frames' times.
            std::unique_ptr<LiveResolution> resolution;
            if (fullScreen && !options.sizeChosen) {
                resolution = std::make_unique<LiveResolution>(
                    window, [&transport] { return transport.paused(); },
                    [&live](DrawSize size) {
                        live.showDrawnSize(std::to_string(size.width) + "x" + std::to_string(size.height));
                    });
                resolution->attach(hooks, [&pacer, vsyncSet] { return vsyncSet && !(pacer && pacer->pacing()); });
            }
            runFrameLoop(demo, clock, hooks);
        } else if (!recorder->begin(window.handle(), failure)) {
            result = recorder->finish(LoopEnd::Quit, failure);
            if (result == 0) result = 1;
        } else {
            FrameClock clock([recorder] { return recorder->frameTime(); });
            FrameLoopHooks hooks;
            // Messages still count: a signal ends a capture as it ends the show.
            hooks.pumpMessage = [recorder] { return pumpMessage() && recorder->wantsFrame(); };
            hooks.draws = [recorder](int32_t time) { return recorder->drawsFrame(time); };
            hooks.present = [recorder](int32_t time) {
                // No swap paces these frames. Ended before the recorder sees
                // it: the frame before it is then finished, ready to read.
                if (recorder->drawsFrame(time)) compatEndFrame();
                recorder->frameDone(time);
            };
            LoopEnd end = runFrameLoop(demo, clock, hooks);
            result = recorder->finish(end, failure);
        }
    }  // the scene's textures go while the context is still current
    window.close();
    return result;
}

}  // namespace

int runApplication(const RunOptions& options, std::string& failure) {
    return run(options, nullptr, failure);
}

int runApplication(FrameRecorder& recorder, std::string& failure, const RunOptions& show) {
    RunOptions hidden;  // no question, no sound device: the recorder's run
    hidden.screen = ScreenChoice::Windowed;
    hidden.show = show.show;
    hidden.pictureLimits = show.pictureLimits;
    return run(hidden, &recorder, failure);
}
