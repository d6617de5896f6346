#pragma once
// Capture output paths. A path with one printf-style frame number ("%d",
// "%05d") names a PNG sequence; we expand it ourselves instead of handing
// the user's text to printf, so no other conversion can ever run.
#include <cstdint>
#include <string>

struct FramePattern {
    std::string prefix;  // text before the number, "%%" already folded to "%"
    std::string suffix;  // text after it
    int width = 0;       // zero-padded to this many digits
};

enum class FramePathKind { Sequence, Video, Invalid };

// Sequence when the path holds exactly one %d / %0Nd (N up to 9) and no other
// conversion; Invalid when it holds a stray or second conversion; else Video.
FramePathKind classifyFramePath(const std::string& path, FramePattern& pattern);

std::string framePathFor(const FramePattern& pattern, int64_t frame);
