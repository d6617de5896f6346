#pragma once
// --start MS, --paused, --loop FROM:TO and --speed F: where a played show
// begins and whether it waits there, the range it repeats and how fast it runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Transport.h"

class Arguments;

// True when none of them was given.
bool noTransportOptions(const Arguments& arguments);

// Reads them into `settings`; false with `error` for a bad value: times are
// whole milliseconds (a loop FROM:TO, its end after its start) or in the
// show's forms, seconds, beats or bar:beat (--start 5:1, a loop
// FROM..TO such as 5:1..7:1), the speed a decimal number from 0.25 to 4.
bool parseTransportOptions(const Arguments& arguments, TransportSettings& settings, std::string& error);

// The times in the show's forms turned into ms by the show's tempo, then
// the times checked within its length: --start below it, a loop's end up
// to it. False with `error` otherwise.
bool checkTransportLimits(TransportSettings& settings, const ShowModel& show, std::string& error);

// Milliseconds as the options write them: digits only, at most 9 of them.
bool parseMs(std::string_view text, int32_t& value);
// The most parseMs takes: nine digits.
constexpr int32_t kMostMs = 999999999;
