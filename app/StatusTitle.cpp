/*
 * Turns the transport's state and a measured frame rate into the window's title. A presented
 * frame, a refresh and a fault all end in show(), which picks the status or the bare name, appends
 * the fault and skips a title already written. Only framePresented() updates the rate, so the
 * other two routes reuse its last result, 0 until the first counting window closes.
 */
#include "app/StatusTitle.h"

#include <cstdio>

#include "app/Transport.h"
#include "show/ShowTempo.h"

namespace {

constexpr uint32_t kUpdateEveryMs = 250;

std::string seconds(int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms / 1000.0);
    return text;
}

}  // namespace

std::string statusTitle(const Transport& transport, double framesPerSecond, const std::string& drawnSize) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.0f fps", framesPerSecond);
    std::string title = "velta  ";
    const ShowTempo tempo = transport.tempo();
    if (tempo.bpm > 0) title += formatBarBeat(tempo, transport.showTime()) + "  ";
    title += seconds(transport.showTime()) + " s  " + rate;
    if (!drawnSize.empty()) title += "  " + drawnSize;
    if (transport.paused()) title += "  paused";
    if (transport.looping())
        title += "  loop " + seconds(transport.loopFrom()) + "-" + seconds(transport.loopTo()) + " s";
    if (transport.speed() != 1.0) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "  speed %g", transport.speed());
        title += speed;
    }
    if (transport.endMoved() >= 0) title += "  end moved to " + seconds(transport.endMoved()) + " s";
    return title;
}

void StatusTitle::framePresented(const Transport& transport, uint32_t ticks) {
    if (!counting_) {
        // The first frame: the status at once, for a show that starts
        // paused draws no more until a key.
        counting_ = true;
        windowStart_ = ticks;
        frames_ = 0;
        show(transport);
        return;
    }
    ++frames_;
    // Unsigned subtraction keeps the difference right when the 32-bit tick count wraps to zero.
    const uint32_t elapsed = ticks - windowStart_;
    if (elapsed < kUpdateEveryMs) {
        // Paused, no next frame comes to show this one's state (a show read
        // again with another tempo gives another bar and beat).
        if (transport.idle()) show(transport);
        return;
    }
    // The frame that opened the window is not counted: 15 later frames over 250 ms give 60 fps.
    // The early return above keeps elapsed from being zero.
    framesPerSecond_ = frames_ * 1000.0 / elapsed;
    windowStart_ = ticks;
    frames_ = 0;
    show(transport);
}

void StatusTitle::refresh(const Transport& transport) { show(transport); }

void StatusTitle::setFault(const Transport& transport, const std::string& fault) {
    fault_ = fault;
    show(transport);
}

void StatusTitle::show(const Transport& transport) {
    const bool status = always_ || transport.used();
    // A non-empty shown_ lets a cleared fault through in a plain run, so the bare name replaces
    // the error text.
    if (!status && fault_.empty() && shown_.empty()) return;
    std::string title = status ? statusTitle(transport, framesPerSecond_, drawnSize_) : "velta";
    if (!fault_.empty()) title += "  ERROR " + fault_;
    if (title == shown_) return;
    shown_ = title;
    SetWindowTextA(window_, title.c_str());
}
