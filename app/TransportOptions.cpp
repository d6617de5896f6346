/*
 * Reads the start, pause, loop and speed options into TransportSettings in two steps.
 * parseTransportOptions checks the form of each value on its own, and checkTransportLimits then
 * compares the times with the show's length. Both stop at the first bad value with a message;
 * settings from options read before it may already be stored.
 */
#include "app/TransportOptions.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "tools/cli/Arguments.h"

namespace {

constexpr double kSlowest = 0.25;
constexpr double kFastest = 4.0;


// Digits with at most one decimal point ("0.5", "2", ".75"); no signs,
// exponents, "inf" or "nan".
bool parseDecimal(const std::string& text, double& value) {
    // A lone point has no digit to convert, so it is refused here; the loop below would let it
    // through.
    if (text.empty() || text.size() > 16 || text == ".") return false;
    int points = 0;
    for (char c : text) {
        if (c == '.') ++points;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (points > 1) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace

// Milliseconds: digits only, at most 9 of them.
bool parseMs(std::string_view text, int32_t& value) {
    // Nine digits reach at most 999999999, which fits an int32_t, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    int32_t parsed = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        // "250" grows as 2, 25, 250.
        parsed = parsed * 10 + (c - '0');
    }
    value = parsed;
    return true;
}

bool noTransportOptions(const Arguments& arguments) {
    return !arguments.has("start") && !arguments.has("paused") && !arguments.has("loop") && !arguments.has("speed");
}

bool parseTransportOptions(const Arguments& arguments, TransportSettings& settings, std::string& error) {
    if (arguments.has("start")) {
        const std::string value = arguments.value("start");
        if (!parseMs(value, settings.startMs)) {
            error = "bad time '" + value + "' for --start (milliseconds from 0 to the show's length)";
            return false;
        }
    }
    settings.paused = arguments.has("paused");
    if (arguments.has("loop")) {
        const std::string value = arguments.value("loop");
        const size_t colon = value.find(':');
        int32_t from = 0, to = 0;
        // The missing colon is tested first because npos + 1 wraps to 0 and the whole text would
        // be read as the end. "2000:5000" gives 2000 and 5000; a second colon fails as a
        // non-digit. With from below to, the end is at least 1 and never the 0 that means no loop.
        if (colon == std::string::npos || !parseMs(std::string_view(value).substr(0, colon), from) ||
            !parseMs(std::string_view(value).substr(colon + 1), to) || from >= to) {
            error = "bad range '" + value + "' for --loop (FROM:TO in milliseconds, FROM below TO, TO at most the "
                    "show's length)";
            return false;
        }
        settings.loopFrom = from;
        settings.loopTo = to;
    }
    if (arguments.has("speed")) {
        const std::string value = arguments.value("speed");
        double speed = 0.0;
        // Both limits are themselves allowed, and the lower one also keeps out a speed of zero.
        if (!parseDecimal(value, speed) || speed < kSlowest || speed > kFastest) {
            error = "bad speed '" + value + "' for --speed (a number from 0.25 to 4)";
            return false;
        }
        settings.speed = speed;
    }
    return true;
}

bool checkTransportLimits(const TransportSettings& settings, int32_t lengthMs, std::string& error) {
    // A start must lie before the length: for 60000 the last good value is 59999.
    if (settings.startMs >= lengthMs) {
        error = "bad time '" + std::to_string(settings.startMs) + "' for --start (milliseconds from 0 to " +
                std::to_string(lengthMs - 1) + ")";
        return false;
    }
    // The loop's end may equal the length, unlike the start. Its own start needs no test here,
    // being below the end already; without a loop the end is 0 and passes.
    if (settings.loopTo > lengthMs) {
        error = "bad range '" + std::to_string(settings.loopFrom) + ":" + std::to_string(settings.loopTo) +
                "' for --loop (FROM:TO in milliseconds, FROM below TO, TO at most " + std::to_string(lengthMs) + ")";
        return false;
    }
    return true;
}
