/*
 * Measures how far a point lies from lettering made of line segments and arcs. The distance
 * function turns the pixel into letter units, moves a pen from letter to letter, keeps the
 * smallest stroke distance and scales it back to pixels. The width function adds up the same
 * advances and tracking, so a caller can place the text before measuring it.
 */
#include "tools/picgen/StrokeFont.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Stroke {
    bool arc;
    double ax, ay, bx, by;  // segment ends; for an arc: centre (ax, ay), radius bx
    double from, to;        // arc angles in degrees, counter-clockwise from `from` to `to`
};

struct Glyph {
    char letter;
    double advance;  // width of the centre lines
    std::vector<Stroke> strokes;
};

Stroke line(double ax, double ay, double bx, double by) { return {false, ax, ay, bx, by, 0, 0}; }
Stroke arc(double cx, double cy, double r, double from, double to) { return {true, cx, cy, r, 0, from, to}; }

const std::vector<Glyph>& glyphs() {
    // Built once, on the first call, and never changed, so the pointers that find returns stay
    // valid.
    static const std::vector<Glyph> table = {
        {'v', 0.92, {line(0, 1, 0.46, 0), line(0.46, 0, 0.92, 1)}},
        // An open bowl with its bar across the middle.
        {'e', 1.0, {arc(0.5, 0.5, 0.5, 0, 318), line(0, 0.5, 1, 0.5)}},
        {'l', 0.0, {line(0, 1.48, 0, 0)}},
        {'t', 0.62, {line(0.22, 1.32, 0.22, 0.22), arc(0.44, 0.22, 0.22, 180, 270), line(0, 1, 0.62, 1)}},
        // Single-storey: a full bowl and a stem on its right.
        {'a', 1.0, {arc(0.5, 0.5, 0.5, 0, 360), line(1, 1, 1, 0)}},
    };
    return table;
}

const Glyph* find(char letter) {
    for (const Glyph& g : glyphs()) {
        if (g.letter == letter) return &g;
    }
    return nullptr;
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // Projects the point onto the segment and clamps to its ends; a segment of no length counts as
    // a point. From (0, 0) to (2, 0), the point (3, 1) gives 6 / 4, clamped to 1, and so a
    // distance of hypot(1, 1).
    const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double strokeDistance(const Stroke& s, double px, double py) {
    if (!s.arc) return segmentDistance(px, py, s.ax, s.ay, s.bx, s.by);
    const double dx = px - s.ax, dy = py - s.ay;
    double angle = std::atan2(dy, dx) * 180.0 / kPi;
    if (angle < 0) angle += 360.0;
    double sweep = s.to - s.from;
    // Degrees past the arc's start, brought up to 0 or more. For the arc of 'e', 0 to 318, a point
    // at 340 degrees lies in the opening, so the nearer arc end counts instead of the ring.
    double offset = angle - s.from;
    while (offset < 0) offset += 360.0;
    if (sweep >= 360.0 || offset <= sweep) return std::fabs(std::hypot(dx, dy) - s.bx);
    auto endpoint = [&](double degrees) {
        const double radians = degrees * kPi / 180.0;
        return std::hypot(px - (s.ax + s.bx * std::cos(radians)), py - (s.ay + s.bx * std::sin(radians)));
    };
    return std::min(endpoint(s.from), endpoint(s.to));
}

}  // namespace

double strokeTextWidth(const std::string& text, double tracking) {
    double width = 0;
    bool first = true;
    for (char c : text) {
        const Glyph* g = find(c);
        // Skipped letters add no tracking either, in step with strokeTextDistance.
        if (!g) continue;
        if (!first) width += tracking;
        width += g->advance;
        first = false;
    }
    return width;
}

double strokeTextDistance(const std::string& text, const StrokeLayout& layout, double x, double y) {
    // Into letter units: x-heights, y up from the baseline.
    const double ux = (x - layout.left) / layout.xHeight;
    const double uy = (layout.baseline - y) / layout.xHeight;
    // Stays infinite when no letter is known.
    double best = std::numeric_limits<double>::infinity();
    double pen = 0;
    for (char c : text) {
        const Glyph* g = find(c);
        if (!g) continue;
        for (const Stroke& s : g->strokes) best = std::min(best, strokeDistance(s, ux - pen, uy));
        pen += g->advance + layout.tracking;
    }
    return best * layout.xHeight;
}
