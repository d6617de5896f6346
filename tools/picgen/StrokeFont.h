#pragma once
// A monoline geometric lettering drawn from straight strokes and circular
// arcs, for titles that must stay smooth under magnification. Measured in
// x-heights with y up from the baseline; only the letters the pictures use.
#include <string>

struct StrokeLayout {
    double left;      // pixel x of the first letter's left edge
    double baseline;  // pixel y of the baseline (pixel rows grow downwards)
    double xHeight;   // pixels per x-height
    double tracking;  // extra space between letters, in x-heights
};

// Distance in pixels from (x, y) to the centre lines of the text's strokes;
// a stroke of half-width w covers the points closer than w. Unknown
// letters draw nothing.
double strokeTextDistance(const std::string& text, const StrokeLayout& layout, double x, double y);
// Width of the text's centre lines in x-heights.
double strokeTextWidth(const std::string& text, double tracking);
