#pragma once
// --start MS, --loop FROM:TO and --speed F: where a played show begins, the
// range it repeats and how fast it runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Transport.h"

class Arguments;

// True when none of them was given.
bool noTransportOptions(const Arguments& arguments);

// Reads them into `settings`; false with `error` for a bad value: times are
// whole milliseconds within the show (--start below 46000, a loop's end up
// to 46000 and after its start), the speed a decimal number from 0.25 to 4.
bool parseTransportOptions(const Arguments& arguments, TransportSettings& settings, std::string& error);

// Milliseconds as the options write them: digits only, at most 9 of them.
bool parseMs(std::string_view text, int32_t& value);
