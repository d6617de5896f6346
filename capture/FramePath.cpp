/*
 * Tells numbered pictures, videos and malformed patterns apart, and builds the file name of a
 * frame. classifyFramePath has readPattern scan the path once, collecting text into the prefix
 * until a frame number is met and into the suffix after it. framePathFor later puts a number
 * between the two.
 */
#include "capture/FramePath.h"

#include <cctype>

#include "tools/cli/OutputFile.h"  // hasPngExtension

namespace {

// Reads `path` as a frame pattern. Sets `stray` for a '%' that starts no
// frame number (or a second one).
bool readPattern(const std::string& path, FramePattern& found, bool& stray) {
    bool haveNumber = false;
    stray = false;
    std::string* out = &found.prefix;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            *out += path[i];
            continue;
        }
        if (i + 1 < path.size() && path[i + 1] == '%') {
            *out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        int width = 0;
        bool zero = j < path.size() && path[j] == '0';
        if (zero) ++j;
        size_t digits = 0;
        while (j < path.size() && std::isdigit(static_cast<unsigned char>(path[j])) && digits < 2) {
            width = width * 10 + (path[j] - '0');
            ++j;
            ++digits;
        }
        // Digits count only after a zero: "%05d" gives width 5, while "%5d" is stray. Two digits
        // are read past the zero, so "%012d" arrives here as 12 and is refused.
        if (haveNumber || j >= path.size() || path[j] != 'd' || (digits > 0 && !zero) || width > 9) {
            stray = true;
            *out += path[i];
            continue;
        }
        found.width = width;
        haveNumber = true;
        out = &found.suffix;
        i = j;
    }
    return haveNumber;
}

}  // namespace

FramePathKind classifyFramePath(const std::string& path, FramePattern& pattern) {
    FramePattern found;
    bool stray = false;
    const bool number = readPattern(path, found, stray);
    if (number && !stray) {
        // The caller's pattern is assigned only here, so it stays untouched for the other two
        // results.
        pattern = found;
        return FramePathKind::Sequence;
    }
    // A '%' in a PNG name can only have been meant as a frame number.
    if (number || (hasPngExtension(path) && path.find('%') != std::string::npos)) return FramePathKind::Invalid;
    return FramePathKind::Video;
}

std::string framePathFor(const FramePattern& pattern, int64_t frame) {
    if (pattern.single) return pattern.prefix;
    std::string number = std::to_string(frame);
    // The width is a minimum: with width 3, frame 7 becomes "007" and frame 1234 keeps its four
    // digits.
    if (static_cast<int>(number.size()) < pattern.width)
        number.insert(0, static_cast<size_t>(pattern.width) - number.size(), '0');
    return pattern.prefix + number + pattern.suffix;
}
