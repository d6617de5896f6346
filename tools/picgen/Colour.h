#pragma once
// Linear arithmetic on RGB colours in 0-255 units, and the show's palette.
#include <algorithm>
#include <cmath>

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb add(const Rgb& a, const Rgb& b, double k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k}; }

inline double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
inline double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}
// Antialiased coverage of a shape from its signed distance in pixels
// (negative inside).
inline double coverage(double distance, double pixel = 1.0) { return clamp01(0.5 - distance / pixel); }

// The palette: deep blues against the warm colours of the blob's gradient,
// with a cream that keeps the white background from looking cold.
namespace palette {
inline constexpr Rgb ink{14, 22, 48};
inline constexpr Rgb navy{24, 38, 82};
inline constexpr Rgb midBlue{44, 78, 140};
inline constexpr Rgb skyBlue{86, 128, 190};
inline constexpr Rgb iceBlue{168, 198, 232};
inline constexpr Rgb cream{246, 236, 214};
inline constexpr Rgb paleYellow{255, 224, 134};
inline constexpr Rgb sunYellow{255, 191, 81};
inline constexpr Rgb orange{247, 136, 48};
inline constexpr Rgb red{214, 64, 40};
inline constexpr Rgb wine{132, 40, 58};
inline constexpr Rgb dusk{116, 78, 138};
}  // namespace palette
