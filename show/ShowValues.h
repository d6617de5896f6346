#pragma once
// Values as the show language writes them. Each returns false with the
// reason (without the place, which the reader adds).
#include <cstdint>
#include <string>
#include <string_view>

#include "show/ShowModel.h"

// A show time: seconds with up to three decimals ("10.2s", "0s") or whole
// milliseconds ("10200ms"), from 0 to an hour.
bool parseShowTime(std::string_view text, int32_t& ms, std::string& error);

// A time as written, before it is placed: milliseconds, or a beat number
// (from 0) that the tempo turns into milliseconds where it is used.
struct ShowTimeForm {
    int64_t ms = 0;
    double beats = 0.0;
    bool musical = false;  // written in beats or bars
};

// A show time, or with a tempo (bpm above 0) beats from 0 ("12b", "0.25b")
// or a bar and a beat in it, both from 1 ("5:1", "5:2.5"); at most an hour.
bool parseShowTimeForm(std::string_view text, const ShowTempo& tempo, ShowTimeForm& time, std::string& error);

// "10.2s" for 10200: the shortest seconds that parse back to ms.
std::string formatShowTime(int32_t ms);

// A decimal number: "-3", "0.25", ".5"; no exponent, inf or nan, magnitude
// at most a million.
bool parseShowNumber(std::string_view text, double& value, std::string& error);

// A name of a picture, layer or slot: a letter, then letters, digits, '_'
// or '-', at most kMaxShowNameBytes.
bool checkShowName(std::string_view text, std::string& error);

// A colour: "#RRGGBB" (hex digits, either case) or three numbers from 0 to 1
// "R,G,B".
bool parseShowColour(std::string_view text, float rgb[3], std::string& error);

// "WxH": two numbers, e.g. units=128x128.
bool parseShowSize(std::string_view text, double& width, double& height, std::string& error);
