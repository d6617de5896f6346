/*
 * Turns the text of single operands into checked times, numbers, names, sizes and colours, and
 * writes milliseconds back as text. The functions share no state: results and fault messages go
 * out through reference parameters. Plain decimals come down to parseShowNumber, which the beat,
 * size and colour parsers call for their parts before adding their own limits. Times take two
 * routes: parseShowTimeForm hands seconds and milliseconds to parseShowTime, and works out beat
 * and bar forms itself as a beat number.
 */
#include "show/ShowValues.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "show/ShowLimits.h"
#include "show/ShowTempo.h"

namespace {

// The range message in parseShowNumber spells this limit out by hand, so change both together.
constexpr double kLargestNumber = 1e6;

// Plain ASCII and independent of the locale; a negative char is simply not a digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The size test comes first because the subtraction would wrap around for a text shorter than the
// suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// The general message is set up front, so a bare `return false` reports it; the more specific
// faults overwrite it and success clears it.
bool parseShowTime(std::string_view text, int32_t& ms, std::string& error) {
    const std::string shown(text);
    error = "bad time '" + shown + "' (seconds such as 10.2s, or milliseconds such as 10200ms)";
    int64_t value = 0;
    // Tested before "s", since a text ending in "ms" ends in "s" too.
    if (endsWith(text, "ms")) {
        const std::string_view digits = text.substr(0, text.size() - 2);
        // Ten digits cannot overflow the 64-bit sum, so the hour limit can be checked once at the
        // end.
        if (digits.empty() || digits.size() > 10) return false;
        for (char c : digits) {
            if (!isDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
    } else if (endsWith(text, "s")) {
        const std::string_view number = text.substr(0, text.size() - 1);
        const size_t point = number.find('.');
        const std::string_view whole = number.substr(0, point);
        const std::string_view fraction = point == std::string_view::npos ? "" : number.substr(point + 1);
        if ((whole.empty() && fraction.empty()) || whole.size() > 7) return false;
        // "10.s" is refused, while ".5s" passes with an empty whole part.
        if (point != std::string_view::npos && fraction.empty()) return false;
        if (fraction.size() > 3) {
            error = "time '" + shown + "' is finer than a millisecond (at most three decimals)";
            return false;
        }
        for (char c : whole) {
            if (!isDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        // Missing decimals count as zeros: "10.2s" gives 200 thousandths, and 10 * 1000 + 200 =
        // 10200.
        int64_t thousandths = 0;
        for (size_t i = 0; i < 3; ++i) {
            const char c = i < fraction.size() ? fraction[i] : '0';
            if (!isDigit(c)) return false;
            thousandths = thousandths * 10 + (c - '0');
        }
        value = value * 1000 + thousandths;
    } else {
        return false;
    }
    if (value > kMaxShowLengthMs) {
        error = "time '" + shown + "' is past an hour, the longest a show may be";
        return false;
    }
    // Reached only when all checks have passed, so a refused time leaves the caller's `ms` as it
    // was.
    ms = static_cast<int32_t>(value);
    error.clear();
    return true;
}

bool parseShowTimeForm(std::string_view text, const ShowTempo& tempo, ShowTimeForm& time, std::string& error) {
    const std::string shown(text);
    const size_t colon = text.find(':');
    const bool beats = !text.empty() && text.back() == 'b';
    if (!beats && colon == std::string_view::npos) {
        int32_t ms = 0;
        if (!parseShowTime(text, ms, error)) {
            // Only the general message is replaced, recognised by its first words "bad time";
            // those for too many decimals or past an hour start differently and stay. Rewording
            // parseShowTime's message must keep that start.
            if (tempo.bpm > 0 && error.rfind("bad time", 0) == 0)
                error = "bad time '" + shown + "' (seconds such as 10.2s, milliseconds such as 10200ms, beats such as "
                        "12.5b or a bar and its beat such as 5:1)";
            return false;
        }
        time = {ms, 0.0, false};
        return true;
    }
    if (tempo.bpm <= 0) {
        error = "time '" + shown + "' is in beats: beat and bar times need a tempo, add bpm=N to the show statement "
                "(show length=... bpm=120)";
        return false;
    }
    const std::string form = "bad time '" + shown + "' (beats from 0 such as 12b or 0.25b, or bar:beat from 1:1 such as 5:2.5)";
    double beat = 0.0;
    std::string ignored;
    if (beats) {
        const std::string_view number = text.substr(0, text.size() - 1);
        // The sign is tested on the text, so "-0b" is refused as well. A mixed form such as "5:1b"
        // fails here too, as a number may not hold a colon.
        if (number.empty() || number[0] == '-' || !parseShowNumber(number, beat, ignored)) {
            error = form;
            return false;
        }
    } else {
        const std::string_view bar = text.substr(0, colon);
        const std::string_view inBar = text.substr(colon + 1);
        if (bar.empty() || bar.size() > 7) {
            error = form;
            return false;
        }
        int64_t barNumber = 0;
        for (char c : bar) {
            if (!isDigit(c)) {
                error = form;
                return false;
            }
            barNumber = barNumber * 10 + (c - '0');
        }
        double beatInBar = 0.0;
        if (barNumber < 1 || inBar.empty() || inBar[0] == '-' || !parseShowNumber(inBar, beatInBar, ignored)) {
            error = form;
            return false;
        }
        // Fractions run up to the next bar: with 4 beats to the bar 4.5 is accepted and 5 is not.
        if (beatInBar < 1.0 || beatInBar >= tempo.beatsPerBar + 1.0) {
            error = "time '" + shown + "': a bar has " + std::to_string(tempo.beatsPerBar) + " beats, 1 to " +
                    std::to_string(tempo.beatsPerBar) + " (and fractions before the next bar)";
            return false;
        }
        // With 4 beats to the bar, "5:2.5" is 4 * 4 + 1.5 = beat 17.5, counted from 0.
        beat = static_cast<double>(barNumber - 1) * tempo.beatsPerBar + (beatInBar - 1.0);
    }
    if (beatsToMs(tempo, beat) > kMaxShowLengthMs) {
        error = "time '" + shown + "' is past an hour, the longest a show may be";
        return false;
    }
    // The beat number is kept unrounded and `ms` stays 0; `musical` tells the user of the value
    // which of the two counts.
    time = {0, beat, true};
    error.clear();
    return true;
}

std::string formatShowTime(int32_t ms) {
    std::string text = std::to_string(ms / 1000);
    int32_t rest = ms % 1000;
    if (rest != 0) {
        // Adding 1000 keeps the leading zeros: 50 becomes "1050", then "050", and trimmed "05".
        // The trimming loop must stop, because a nonzero rest has a nonzero digit.
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text + "s";
}

// The characters are checked before strtod sees them, which keeps out the exponents, hex, "inf"
// and "nan" it would accept. `value` is already overwritten when the range check fails.
bool parseShowNumber(std::string_view text, double& value, std::string& error) {
    const std::string shown(text);
    error = "bad number '" + shown + "' (a decimal such as -3, 0.25 or .5)";
    std::string_view rest = text;
    if (!rest.empty() && rest[0] == '-') rest.remove_prefix(1);
    if (rest.empty() || rest.size() > 24) return false;
    int points = 0, digits = 0;
    for (char c : rest) {
        if (c == '.') ++points;
        else if (isDigit(c)) ++digits;
        else return false;
    }
    // Refuses "." and "-.", which have no digit, and "1.2.3".
    if (points > 1 || digits == 0) return false;
    // Converts the copy, because strtod needs a terminating zero that a string_view does not
    // promise.
    value = std::strtod(shown.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > kLargestNumber) {
        error = "number '" + shown + "' is out of range -1000000..1000000";
        return false;
    }
    error.clear();
    return true;
}

// Length is checked first, so an overlong name is quoted only by its first 16 bytes. On success
// `error` is left untouched.
bool checkShowName(std::string_view text, std::string& error) {
    const std::string shown(text);
    if (text.size() > kMaxShowNameBytes) {
        error = "name '" + shown.substr(0, 16) + "...' is longer than " + std::to_string(kMaxShowNameBytes) + " bytes";
        return false;
    }
    bool good = !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]));
    // The cast matters: passing a negative char to isalnum is undefined.
    for (char c : text) good = good && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (!good) {
        error = "bad name '" + shown + "' (a letter, then letters, digits, _ or -)";
        return false;
    }
    return true;
}

// Splits at the first 'x'; a second one lands in the height and fails there as a number. `width`
// may already be written when the height is refused.
bool parseShowSize(std::string_view text, double& width, double& height, std::string& error) {
    const size_t x = text.find('x');
    std::string ignored;
    if (x == std::string_view::npos || !parseShowNumber(text.substr(0, x), width, ignored) ||
        !parseShowNumber(text.substr(x + 1), height, ignored) || width <= 0 || height <= 0) {
        error = "bad size '" + std::string(text) + "' (WIDTHxHEIGHT, both above 0, e.g. 128x128)";
        return false;
    }
    return true;
}

// Components are written as they are read, so a refused colour may leave `rgb` partly changed.
bool parseShowColour(std::string_view text, float rgb[3], std::string& error) {
    const char* form = "a colour is #RRGGBB or three numbers from 0 to 1, e.g. colour=#ff8000 or colour=1,0.5,0";
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7) {
            error = form;
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            int value = 0;
            for (int k = 1; k <= 2; ++k) {
                // Component i has its two digits at 2i+1 and 2i+2, after the '#': in "#ff8000"
                // green is "80", 128 / 255 or about 0.502.
                const char c = text[static_cast<size_t>(2 * i + k)];
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (digit < 0) {
                    error = form;
                    return false;
                }
                value = value * 16 + digit;
            }
            rgb[i] = static_cast<float>(value) / 255.0f;
        }
        return true;
    }
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must follow the first two numbers and not the third, so "1,0.5" and "1,0,0,0"
        // both fail.
        if ((i < 2) != (comma != std::string_view::npos)) {
            error = form;
            return false;
        }
        double value = 0;
        std::string why;
        if (!parseShowNumber(text.substr(start, i < 2 ? comma - start : std::string_view::npos), value, why) ||
            value < 0 || value > 1) {
            error = form;
            return false;
        }
        rgb[i] = static_cast<float>(value);
        // After the third number `comma` is npos and this wraps to 0, but the loop ends before
        // `start` is used again.
        start = comma + 1;
    }
    return true;
}
