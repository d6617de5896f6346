/*
 * Checks the text of the x264 settings against a digits-only range and one fixed preset table,
 * which also supplies the list shown in messages.
 */
#include "capture/VideoQuality.h"

namespace {
constexpr std::string_view kPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                         "medium",    "slow",      "slower",   "veryslow", "placebo"};
}  // namespace

bool parseCrf(std::string_view text, int& crf) {
    // At most nine digits keep the value below 1,000,000,000, so it cannot overflow an int; on
    // failure crf stays untouched.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 51) return false;
    crf = value;
    return true;
}

bool isX264Preset(std::string_view name) {
    for (std::string_view preset : kPresets)
        if (name == preset) return true;
    return false;
}

std::string x264PresetList() {
    std::string list;
    for (std::string_view preset : kPresets) {
        if (!list.empty()) list += ", ";
        list += preset;
    }
    return list;
}
