#pragma once
// The program's one main procedure: asks the full-screen question (unless the
// command line answered it), opens the window titled "velta" (640 x 480
// unless a size was asked for), starts the music, builds the scene, runs the
// frame loop and tears all of it down again in reverse order.
#include <cstdint>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/Transport.h"
#include "compat/win32.h"
#include "app/PictureLimits.h"
#include "show/ShowModel.h"

enum class ScreenChoice {
    Ask,         // the start-up question decides
    Windowed,
    FullScreen,
};

struct RunOptions {
    ScreenChoice screen = ScreenChoice::Ask;
    bool vsync = true;                          // --no-vsync turns it off
    std::string musicPath = "tundrawaves.mp3";  // --music FILE
    bool musicChosen = false;                   // named by --music
    TransportSettings transport;                // --start, --loop, --speed
    // --size WxH: the window's client size or, full screen, the size drawn
    // before it is scaled to the screen. Without it full screen draws at the
    // display's own resolution.
    int width = 640;
    int height = 480;
    bool sizeChosen = false;
    std::shared_ptr<const ShowModel> show;      // null: the built-in show
    std::string showPath;                       // its file, watched while it plays; empty: built in
    PictureLimits pictureLimits;                // --max-memory, --max-work: what the show's pictures may take
};

// Takes the place of the live window's clock and presentation in a run that
// nobody watches: the window stays hidden, no question is asked, no sound
// device is opened (channel 0's volume calls still land), and the recorder
// sets the time of every frame, says which are drawn and receives each one
// after it is rendered.
class FrameRecorder {
public:
    virtual ~FrameRecorder() = default;
    // The scene is built and the hidden window's context is current. False
    // (with `failure`) ends the run before the first frame.
    virtual bool begin(HWND window, std::string& failure) = 0;
    // The clock: the time of the frame about to be drawn (0 for the first).
    virtual uint32_t frameTime() const = 0;
    // Asked before each pass; false ends the loop (no more frames wanted).
    virtual bool wantsFrame() const = 0;
    // Asked before each pass: whether the pass at `time` is drawn. One that
    // is not only advances the scene (no GL call) and costs next to nothing.
    virtual bool drawsFrame(int32_t time) const {
        (void)time;
        return true;
    }
    // The pass at `time` is over: its scene rendered into the window's
    // virtual display when drawsFrame(time) said so, else only advanced.
    virtual void frameDone(int32_t time) = 0;
    // After the loop (also after a quit message); returns the exit code and
    // fills `failure` for a non-zero one.
    virtual int finish(LoopEnd end, std::string& failure) = 0;
};

// 0 after the window was closed or the show ended; 1 when no window or GL
// context could be made, or the scene could not be set up; 2 when the window
// asked for is beyond the largest one there can be. Else `failure` holds one
// line saying why.
int runApplication(const RunOptions& options, std::string& failure);

// The same start-up (minus the question, the visible window and the sound
// device), frame loop and shut-down, with `recorder` as the clock and the
// screen; of `show`, only the show and the memory limit count. 1 as above;
// otherwise what recorder.finish returns.
int runApplication(FrameRecorder& recorder, std::string& failure, const RunOptions& show = RunOptions());
