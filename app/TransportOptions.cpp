/*
 * Reads the playback options in two passes that share one TransportSettings. parseTransportOptions
 * needs no show: it stores plain milliseconds as numbers and keeps times in the show's forms as
 * text. checkTransportLimits comes second, with the show loaded; it turns the kept text into
 * milliseconds and holds the results against the show's length. Both stop at the first bad value
 * with a message that quotes it.
 */
#include "app/TransportOptions.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "show/ShowTempo.h"
#include "show/ShowValues.h"
#include "tools/cli/Arguments.h"

namespace {

// Both ends are allowed: 0.25 and 4 pass, 0.2 and 4.5 do not. The message for a bad --speed spells
// these numbers out, so they change together.
constexpr double kSlowest = 0.25;
constexpr double kFastest = 4.0;


// Digits with at most one decimal point ("0.5", "2", ".75"); no signs,
// exponents, "inf" or "nan".
bool parseDecimal(const std::string& text, double& value) {
    // A lone point would get through the loop below, and strtod would make 0 of it.
    if (text.empty() || text.size() > 16 || text == ".") return false;
    int points = 0;
    for (char c : text) {
        if (c == '.') ++points;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (points > 1) return false;
    // Only digits and at most one point are left here, so strtod meets no sign, exponent or hex
    // prefix.
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

// A time in the show's forms, to be read with its tempo: seconds, beats or
// bar:beat, short and of their characters only.
bool looksLikeShowTime(const std::string& text) {
    // Only a sieve on length and characters: "5:1" and "12b" pass, but so does "b:b". Whether the
    // text really is a time is left to parseShowTimeForm, once the tempo is known.
    if (text.empty() || text.size() > 24) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':' && c != 'b' && c != 's' && c != 'm')
            return false;
    return true;
}

// `text` as a time of `show`: whole ms as the options always took them, or
// a show time (a beat's with the tempo's offset).
bool showTimeMs(const std::string& text, const ShowModel& show, int32_t& ms, std::string& why) {
    // Plain digits are tried first, so "5000" is 5000 ms whatever the show's tempo. Text that is
    // not up to nine digits goes on to the show's forms.
    if (parseMs(text, ms)) return true;
    ShowTimeForm form;
    if (!parseShowTimeForm(text, show.tempo, form, why)) return false;
    const int64_t value = form.musical ? beatTimeMs(show.tempo, form.beats) : form.ms;
    // Compared while still 64 bits wide, because the cast below could not hold a very late beat.
    // The bound is the largest value parseMs accepts.
    if (value > 999999999) {
        why = "past the show";
        return false;
    }
    ms = static_cast<int32_t>(value);
    return true;
}

}  // namespace

// Milliseconds: digits only, at most 9 of them.
bool parseMs(std::string_view text, int32_t& value) {
    // Nine digits reach 999999999 at most, below int32_t's 2147483647, so the sum in the loop
    // cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    int32_t parsed = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        parsed = parsed * 10 + (c - '0');
    }
    // Set only on success; after a refusal the caller's value is as it was.
    value = parsed;
    return true;
}

// Asks whether the options are present, not what they say: "--speed 1" counts as given.
bool noTransportOptions(const Arguments& arguments) {
    return !arguments.has("start") && !arguments.has("paused") && !arguments.has("loop") && !arguments.has("speed");
}

// Takes the options in a fixed order and returns at the first bad one, so on false the settings
// may already hold the values read before it.
bool parseTransportOptions(const Arguments& arguments, TransportSettings& settings, std::string& error) {
    if (arguments.has("start")) {
        const std::string value = arguments.value("start");
        if (!parseMs(value, settings.startMs)) {
            if (!looksLikeShowTime(value)) {
                error = "bad time '" + value + "' for --start (milliseconds from 0 to the show's length, or a time "
                        "as the show writes it: 10.2s, 12b, 5:1)";
                return false;
            }
            // startMs is left alone here; checkTransportLimits fills it from this text.
            settings.startText = value;
        }
    }
    settings.paused = arguments.has("paused");
    if (arguments.has("loop")) {
        const std::string value = arguments.value("loop");
        // Looked for before any ':', since "5:1..7:1" has colons of its own. Without "..", "1:5"
        // means 1 ms to 5 ms and not a bar and beat.
        const size_t dots = value.find("..");
        if (dots != std::string::npos) {
            // FROM..TO in the show's forms: ':' is bar:beat's.
            settings.loopFromText = value.substr(0, dots);
            settings.loopToText = value.substr(dots + 2);
            if (!looksLikeShowTime(settings.loopFromText) || !looksLikeShowTime(settings.loopToText)) {
                error = "bad range '" + value + "' for --loop (FROM..TO as the show writes times, such as 5:1..7:1 "
                        "or 24s..30s, or FROM:TO in milliseconds)";
                return false;
            }
            settings.loopTo = 1;  // a loop, its ends read with the show
        }
        // The millisecond form is split at its first ':', so "1000:5000" gives 1000 and 5000. A
        // second colon ends up in the right half, where parseMs refuses it.
        const size_t colon = dots != std::string::npos ? std::string::npos : value.find(':');
        int32_t from = 0, to = 0;
        // Empty on purpose: a ".." range has been read above and must not fall into the
        // millisecond checks.
        if (dots != std::string::npos) {
        } else if (colon == std::string::npos || !parseMs(std::string_view(value).substr(0, colon), from) ||
            !parseMs(std::string_view(value).substr(colon + 1), to) || from >= to) {
            error = "bad range '" + value + "' for --loop (FROM:TO in milliseconds, FROM below TO, TO at most the "
                    "show's length)";
            return false;
        }
        if (dots == std::string::npos) {
            settings.loopFrom = from;
            settings.loopTo = to;
        }
    }
    if (arguments.has("speed")) {
        const std::string value = arguments.value("speed");
        double speed = 0.0;
        if (!parseDecimal(value, speed) || speed < kSlowest || speed > kFastest) {
            error = "bad speed '" + value + "' for --speed (a number from 0.25 to 4)";
            return false;
        }
        settings.speed = speed;
    }
    return true;
}

// Must run after parseTransportOptions and before the times are used. The texts are converted
// first because the length checks at the end read only the numbers, whichever form they came from.
bool checkTransportLimits(TransportSettings& settings, const ShowModel& show, std::string& error) {
    const int32_t lengthMs = show.lengthMs;
    std::string why;
    if (!settings.startText.empty() && !showTimeMs(settings.startText, show, settings.startMs, why)) {
        error = "bad time '" + settings.startText + "' for --start: " + why;
        return false;
    }
    if (!settings.loopFromText.empty()) {
        // Rebuilt from its two halves so that a message shows the range as it was typed.
        const std::string range = settings.loopFromText + ".." + settings.loopToText;
        if (!showTimeMs(settings.loopFromText, show, settings.loopFrom, why) ||
            !showTimeMs(settings.loopToText, show, settings.loopTo, why)) {
            error = "bad range '" + range + "' for --loop: " + why;
            return false;
        }
        // The order can be judged only now: the two ends may be in different forms, such as
        // 12b..30s, and compare only as milliseconds.
        if (settings.loopFrom >= settings.loopTo) {
            error = "bad range '" + range + "' for --loop: FROM must come before TO";
            return false;
        }
    }
    // The start must leave something to play: in a show of 60000 ms, 59999 is the last one
    // allowed.
    if (settings.startMs >= lengthMs) {
        error = "bad time '" + std::to_string(settings.startMs) + "' for --start (milliseconds from 0 to " +
                std::to_string(lengthMs - 1) + ")";
        return false;
    }
    // A loop's end is where it turns back, so it may equal the length: 60000 is accepted for a
    // show of 60000 ms.
    if (settings.loopTo > lengthMs) {
        error = "bad range '" + std::to_string(settings.loopFrom) + ":" + std::to_string(settings.loopTo) +
                "' for --loop (FROM:TO in milliseconds, FROM below TO, TO at most " + std::to_string(lengthMs) + ")";
        return false;
    }
    return true;
}
