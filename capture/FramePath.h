#pragma once
// Capture output paths. A path with one printf-style frame number ("%d",
// "%05d") names a PNG sequence; we expand it ourselves instead of handing
// the user's text to printf, so no other conversion can ever run. In such a
// path, and in any path ending in ".png" that holds a '%', "%%" is one
// percent sign and any other '%' is a mistake. Every other path is a video,
// and '%' in it is an ordinary character: "50%.mp4" and "50%%.mp4" name
// files with one and two percent signs.
#include <cstdint>
#include <string>

struct FramePattern {
    std::string prefix;  // text before the number, "%%" already folded to "%"
    std::string suffix;  // text after it
    int width = 0;       // zero-padded to this many digits
    bool single = false; // one picture: prefix alone is its name, no number
};

enum class FramePathKind { Sequence, Video, Invalid };

// Sequence when the path holds exactly one %d / %0Nd (N up to 9) and no other
// conversion; Invalid when it holds a frame number and a stray or second
// conversion, or ends in ".png" and holds a '%' but no frame number; else
// Video, the path taken as it is.
FramePathKind classifyFramePath(const std::string& path, FramePattern& pattern);

std::string framePathFor(const FramePattern& pattern, int64_t frame);
