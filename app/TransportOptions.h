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
// whole milliseconds (a loop's end after its start), the speed a decimal
// number from 0.25 to 4.
bool parseTransportOptions(const Arguments& arguments, TransportSettings& settings, std::string& error);

// The times within a show of `lengthMs`: --start below it, a loop's end up
// to it. False with `error` otherwise.
bool checkTransportLimits(const TransportSettings& settings, int32_t lengthMs, std::string& error);

// Milliseconds as the options write them: digits only, at most 9 of them.
bool parseMs(std::string_view text, int32_t& value);
// The most parseMs takes: nine digits.
constexpr int32_t kMostMs = 999999999;
