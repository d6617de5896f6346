#pragma once
// Moving about in the show, for a person working on it: where the show
// stands, whether it plays or is paused, how fast, and a range that repeats.
// The transport turns the frame loop's clock into show time, performs seeks
// (a replay, see ShowSeek.h) between passes, and keeps the music with the
// picture. Left alone it changes nothing: show time is the loop's clock.
#include <cstdint>
#include <string>

#include "show/ShowModel.h"

struct FSOUND_STREAM;
class Demo;

struct TransportSettings {
    int32_t startMs = 0;   // the first frame's show time
    int32_t loopFrom = 0;  // with loopTo: jump back to loopFrom on reaching loopTo
    int32_t loopTo = 0;    // 0: no loop
    double speed = 1.0;    // show milliseconds per clock millisecond, 0.25 to 4
    bool paused = false;   // held at startMs, music included, until resumed
    // Times given in the show's own forms (12b, 5:1, 10.2s), turned into
    // the ms above once the show and its tempo are known; empty: none.
    std::string startText, loopFromText, loopToText;
};

class Transport {
public:
    // `music` is the stream playing on channel 0, or null for a silent show.
    Transport(Demo& demo, const TransportSettings& settings, FSOUND_STREAM* music);

    // The frame loop's hook at the start of each pass, with the loop clock's
    // time: replaces it by the show time, after performing a seek that is due
    // (then `nextEvent` becomes the event the loop goes on with).
    void beforePass(int32_t& time, int32_t& nextEvent);

    // Commands; a seek takes effect at the next pass. Seek targets are kept
    // within the scene's show (0 to just before its length).
    void togglePause();
    void seekBy(int32_t deltaMs);
    void seekTo(int32_t ms);
    // One frame of a capture at its default rate (60 fps) forward (+1) or
    // back (-1) from the show time: the next or previous such frame's time,
    // which shows what `--capture` draws there. Pauses a playing show first;
    // no step past the show's first or last frame.
    void stepFrame(int direction);
    // The scene's show was replaced (read again): the next pass replays the
    // new one to the show time it stands at, like a seek that leaves the
    // music where it is; pause, loop and speed stay. An edit must not end
    // the show under its editor: a loop's end past the new show's end moves
    // to it (a start past it too, keeping the loop's length), and a show
    // time past it goes to the loop's start, playing on, or without a loop
    // to the last frame, paused.
    void replayNow() { pendingReplay_ = true; }
    // Loop ends at the show time now, or with a tempo and `onBeat` at the
    // beat nearest to it. The loop runs while its start lies before its end;
    // the start is 0 until set.
    void markLoopStart(bool onBeat = false);
    void markLoopEnd(bool onBeat = false);
    // To the next (+1) or previous (-1) event of the show from the show
    // time; nothing past the first or last.
    void seekEvent(int direction);
    // With a tempo, one bar forward (+1) or back (-1), to the same place in
    // the bar; nothing without one.
    void seekBar(int direction);
    // The scene's show's tempo (bpm 0: none).
    ShowTempo tempo() const;

    // The show time of the last pass (the one on the screen), or the target
    // of a seek still to come.
    int32_t showTime() const;
    bool paused() const { return paused_; }
    bool looping() const { return loopTo_ > loopFrom_; }
    int32_t loopFrom() const { return loopFrom_; }
    int32_t loopTo() const { return loopTo_; }
    double speed() const { return speed_; }
    // The new show's length when a replay moved the show time or the loop's
    // end back into it, until the next command or replay; -1: none.
    int32_t endMoved() const { return endMoved_; }
    // An option or a command has been used: worth showing where the show is.
    bool used() const { return used_; }
    // Paused with nothing left to perform: the picture stays as it is until
    // a command comes.
    bool idle() const { return started_ && paused_ && pendingSeek_ < 0 && !pendingReplay_ && scrubStart_ == -1; }

    // How long the music plays after a seek while paused, and its fades.
    static constexpr int32_t kScrubMs = 100, kScrubFadeMs = 25;

private:
    int32_t clockToShow(int32_t clock) const;
    void performSeek(int32_t target, int32_t clock, int32_t& nextEvent);
    int32_t withinShow(int64_t ms) const;
    void scrub(int32_t clock);
    void endScrub();
    void seekWhilePaused(int32_t target);
    int32_t markTime(bool onBeat) const;
    int32_t fitToShow(int32_t show);
    int32_t followTempo(int32_t show);
    void commanded();

    Demo& demo_;
    FSOUND_STREAM* music_;
    double speed_;
    int32_t loopFrom_;
    int32_t loopTo_;
    bool used_;
    bool started_ = false;
    bool paused_ = false;
    bool reanchor_ = false;     // resumed: the next pass restarts the clock mapping
    int32_t pendingSeek_ = -1;  // -1: none
    bool pendingReplay_ = false;
    int32_t endMoved_ = -1;
    ShowTempo playedTempo_;  // the tempo of the show as last replayed
    // Show time = anchorShow_ + (clock - anchorClock_) * speed while playing.
    int32_t anchorShow_ = 0;
    int32_t anchorClock_ = 0;
    int32_t lastShow_ = 0;
    // A seek while paused plays the music there for a moment, faded in and
    // out: -1 none, -2 due at the next pass, else the clock it began.
    int32_t scrubStart_ = -1;
    int32_t scrubAt_ = 0;  // the show time it plays from
    int scrubVolume_ = 255;  // the music's volume before it
};
