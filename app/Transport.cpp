#include "app/Transport.h"

#include <algorithm>
#include <cmath>

#include "app/Demo.h"
#include "app/ShowSeek.h"
#include "compat/Sound.h"
#include "compat/SoundControl.h"
#include "show/ShowTempo.h"

Transport::Transport(Demo& demo, const TransportSettings& settings, FSOUND_STREAM* music)
    : demo_(demo),
      music_(music),
      speed_(settings.speed),
      loopFrom_(settings.loopFrom),
      loopTo_(settings.loopTo),
      used_(settings.startMs != 0 || settings.loopTo != 0 || settings.speed != 1.0 || settings.paused),
      paused_(settings.paused) {
    if (settings.startMs != 0) pendingSeek_ = withinShow(settings.startMs);
    if (paused_) FSOUND_SetPaused(0, true);
    playedTempo_ = tempo();
}

int32_t Transport::withinShow(int64_t ms) const {
    // The scene's show may change length when it is read again.
    const int32_t length = demo_.showModel ? demo_.showModel->lengthMs : 0;
    if (ms < 0 || length <= 0) return 0;
    return ms >= length ? length - 1 : static_cast<int32_t>(ms);
}

int32_t Transport::clockToShow(int32_t clock) const {
    if (paused_) return anchorShow_;
    const int64_t elapsed = static_cast<int64_t>(clock) - anchorClock_;
    // At speed 1 exactly the loop's clock: a plain run is unchanged.
    const int64_t scaled = speed_ == 1.0 ? elapsed : static_cast<int64_t>(std::floor(elapsed * speed_));
    return static_cast<int32_t>(anchorShow_ + scaled);
}

void Transport::performSeek(int32_t target, int32_t clock, int32_t& nextEvent) {
    pendingReplay_ = false;
    nextEvent = replayShowTo(demo_, target);
    anchorShow_ = target;
    anchorClock_ = clock;
    lastShow_ = target;
    FSOUND_Stream_SetTime(music_, target);
}

void Transport::beforePass(int32_t& time, int32_t& nextEvent) {
    const int32_t clock = time;
    if (!started_) {
        started_ = true;
        // The music plays at the show's speed, like a tape.
        if (speed_ != 1.0) {
            const int base = FSOUND_GetFrequency(0);
            if (base > 0) FSOUND_SetFrequency(0, static_cast<int>(std::lround(base * speed_)));
        }
    }
    if (reanchor_) {
        reanchor_ = false;
        anchorClock_ = clock;
    }
    if (pendingSeek_ >= 0) {
        // A save and a seek in one pass: the seek's target may lie past the
        // new show's end.
        if (pendingReplay_) playedTempo_ = tempo();  // the seek names a place in the new show
        const int32_t target = pendingReplay_ ? fitToShow(pendingSeek_) : pendingSeek_;
        pendingSeek_ = -1;
        performSeek(target, clock, nextEvent);
        time = target;
        if (scrubStart_ == -2) {
            scrubAt_ = target;
            scrubStart_ = clock;
            scrubVolume_ = soundChannelVolume(0);
            FSOUND_SetVolume(0, 0);
            FSOUND_SetPaused(0, false);
        }
        return;
    }
    if (scrubStart_ >= 0) scrub(clock);
    int32_t show = clockToShow(clock);
    if (pendingReplay_) {
        pendingReplay_ = false;
        const int32_t fitted = fitToShow(followTempo(show));
        if (fitted != show) {
            // Moved into the shorter show: the music goes there too (a
            // scrub under way gives way).
            endScrub();
            performSeek(fitted, clock, nextEvent);
            show = fitted;
        } else {
            nextEvent = replayShowTo(demo_, show);
        }
    }
    // Reaching the loop's end while playing: back to its start, music too.
    if (looping() && !paused_ && show > lastShow_ && lastShow_ <= loopTo_ && show >= loopTo_) {
        performSeek(loopFrom_, clock, nextEvent);
        show = loopFrom_;
    }
    lastShow_ = show;
    time = show;
}

// A save that changes the tempo keeps the place in the music: the time shown
// and the loop's ends stay on the same beat (bar 5 stays bar 5).
int32_t Transport::followTempo(int32_t show) {
    const ShowTempo was = playedTempo_, now = tempo();
    playedTempo_ = now;
    if (was.bpm <= 0 || now.bpm <= 0 || (was.bpm == now.bpm && was.offsetMs == now.offsetMs)) return show;
    const auto sameBeat = [&](int32_t ms) {
        const double beats = (ms - was.offsetMs) * was.bpm / 60000.0;
        return static_cast<int32_t>(std::clamp<double>(std::round(now.offsetMs + beats * 60000.0 / now.bpm), 0.0,
                                                       static_cast<double>(INT32_MAX)));
    };
    if (looping()) {
        loopFrom_ = sameBeat(loopFrom_);
        loopTo_ = sameBeat(loopTo_);
    }
    return sameBeat(show);
}

int32_t Transport::fitToShow(int32_t show) {
    endMoved_ = -1;
    const int32_t length = demo_.showModel ? demo_.showModel->lengthMs : 0;
    if (length <= 0) return show;
    bool moved = false;
    if (loopTo_ > length) {
        // Reaching the loop's end must come before the show's. A loop that
        // lay wholly past the new end keeps its length, ending there.
        moved = true;
        if (looping() && loopFrom_ >= length) loopFrom_ = std::max(0, length - (loopTo_ - loopFrom_));
        loopTo_ = length;
    }
    if (show >= length) {
        // Ending the show would end the editing: the loop plays on from its
        // start; without one the last frame waits, paused, for a key.
        moved = true;
        if (looping()) {
            show = loopFrom_;
        } else {
            show = length - 1;
            paused_ = true;
            FSOUND_SetPaused(0, true);
        }
    }
    if (moved) {
        used_ = true;
        endMoved_ = length;
    }
    return show;
}

void Transport::commanded() {
    used_ = true;
    endMoved_ = -1;
}

void Transport::scrub(int32_t clock) {
    const int32_t elapsed = clock - scrubStart_;
    if (elapsed >= kScrubMs || elapsed < 0) {
        endScrub();
        return;
    }
    const double fade = std::min({1.0, elapsed / static_cast<double>(kScrubFadeMs),
                                  (kScrubMs - elapsed) / static_cast<double>(kScrubFadeMs)});
    FSOUND_SetVolume(0, static_cast<int>(std::lround(scrubVolume_ * fade)));
}

void Transport::endScrub() {
    if (scrubStart_ == -1) return;
    const bool began = scrubStart_ >= 0;
    scrubStart_ = -1;
    if (!began) return;
    // Paused again where the picture stands, at the volume it had.
    FSOUND_SetPaused(0, paused_);
    FSOUND_SetVolume(0, scrubVolume_);
    FSOUND_Stream_SetTime(music_, paused_ ? scrubAt_ : lastShow_);
}

void Transport::seekWhilePaused(int32_t target) {
    pendingSeek_ = target;
    if (paused_ && music_) {
        endScrub();
        scrubStart_ = -2;
    }
}

int32_t Transport::showTime() const { return pendingSeek_ >= 0 ? pendingSeek_ : lastShow_; }

void Transport::togglePause() {
    commanded();
    paused_ = !paused_;
    // Paused on the frame on the screen; played on from it.
    anchorShow_ = lastShow_;
    if (pendingSeek_ >= 0) anchorShow_ = pendingSeek_;
    if (!paused_) reanchor_ = true;
    endScrub();
    FSOUND_SetPaused(0, paused_);
}

void Transport::seekTo(int32_t ms) {
    commanded();
    seekWhilePaused(withinShow(ms));
}

void Transport::stepFrame(int direction) {
    if (!paused_) togglePause();
    commanded();
    const int32_t now = showTime();
    // The first frame after the show time, or the last one before it.
    const int64_t frame = direction > 0 ? framesBefore(now + 1, kReplayRate) : framesBefore(now, kReplayRate) - 1;
    if (frame < 0) return;
    const int32_t target = frameTimeMs(frame, kReplayRate);
    if (target != withinShow(target)) return;
    seekWhilePaused(target);
}

void Transport::seekBy(int32_t deltaMs) { seekTo(withinShow(static_cast<int64_t>(showTime()) + deltaMs)); }

ShowTempo Transport::tempo() const { return demo_.showModel ? demo_.showModel->tempo : ShowTempo{}; }

// The show time, or with a tempo and `onBeat` the beat nearest to it.
int32_t Transport::markTime(bool onBeat) const {
    const ShowTempo beat = tempo();
    if (!onBeat || beat.bpm <= 0) return showTime();
    return withinShow(nearestBeatMs(beat, showTime()));
}

void Transport::markLoopStart(bool onBeat) {
    commanded();
    loopFrom_ = markTime(onBeat);
}

void Transport::markLoopEnd(bool onBeat) {
    commanded();
    const ShowTempo beat = tempo();
    // The show's length is a loop's end too, though no frame shows it.
    const int32_t length = demo_.showModel ? demo_.showModel->lengthMs : 0;
    loopTo_ = markTime(onBeat);
    if (onBeat && beat.bpm > 0 && nearestBeatMs(beat, showTime()) >= length) loopTo_ = length;
}

void Transport::seekEvent(int direction) {
    if (!demo_.showModel) return;
    commanded();
    const int32_t now = showTime();
    const auto& events = demo_.showModel->events;
    int32_t target = -1;
    for (const ShowEvent& event : events) {
        if (direction > 0 && event.time > now) {
            target = event.time;
            break;
        }
        if (direction < 0 && event.time < now) target = event.time;
    }
    if (target >= 0) seekWhilePaused(withinShow(target));
}

void Transport::seekBar(int direction) {
    const ShowTempo beat = tempo();
    if (beat.bpm <= 0) return;
    commanded();
    const double at = beatAt(beat, showTime()) + direction * beat.beatsPerBar;
    // Before the first beat's bar: the show's start.
    seekWhilePaused(withinShow(at < 0 ? 0 : beatTimeMs(beat, at)));
}
