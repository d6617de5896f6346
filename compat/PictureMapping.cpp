/*
 * Fits the 640 x 480 picture into a target by one exact fraction, then turns rectangles and
 * leftover bars into pixels. The constructor fixes the scale and the centred picture rectangle
 * once; map and bars only read them. Mapped edges are computed in 64 bits and saturated on the way
 * out.
 */
#include "compat/PictureMapping.h"

#include <climits>

namespace {

// Division truncates toward zero, so a negative inexact quotient needs one less: at scale
// 1080/480, scaled(-1) divides -1680 by 960 and must give -2, not -1.
int64_t floorDivide(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int saturate(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

namespace compat {

PictureMapping::PictureMapping(int targetWidth, int targetHeight)
    : targetWidth_(targetWidth), targetHeight_(targetHeight) {
    // The smaller of the two scales fits: exact fractions, so a 4:3 target
    // is filled to its last pixel.
    if (static_cast<int64_t>(targetWidth) * kPictureHeight <= static_cast<int64_t>(targetHeight) * kPictureWidth) {
        scaleNumerator_ = targetWidth;
        scaleDenominator_ = kPictureWidth;
    } else {
        // Height limits here: a 1920 x 1080 target gets 1080/480, so the picture is 1440 x 1080 at
        // x = 240.
        scaleNumerator_ = targetHeight;
        scaleDenominator_ = kPictureHeight;
    }
    const int width = saturate(scaled(kPictureWidth));
    const int height = saturate(scaled(kPictureHeight));
    picture_ = PixelRect{(targetWidth - width) / 2, (targetHeight - height) / 2, width, height};
}

int64_t PictureMapping::scaled(int64_t units) const {
    // Rounded half up: floor(units * n / d + 1/2).
    return floorDivide(units * scaleNumerator_ * 2 + scaleDenominator_, scaleDenominator_ * 2);
}

PixelRect PictureMapping::map(int x, int y, int width, int height) const {
    const int64_t left = scaled(x), bottom = scaled(y);
    // Widened before adding, because x + width may overflow an int.
    const int64_t right = scaled(static_cast<int64_t>(x) + width);
    const int64_t top = scaled(static_cast<int64_t>(y) + height);
    return PixelRect{saturate(picture_.x + left), saturate(picture_.y + bottom), saturate(right - left),
                     saturate(top - bottom)};
}

int PictureMapping::bars(PixelRect (&out)[4]) const {
    int count = 0;
    const PixelRect& p = picture_;
    if (p.x > 0) out[count++] = PixelRect{0, 0, p.x, targetHeight_};
    if (p.x + p.width < targetWidth_) out[count++] = PixelRect{p.x + p.width, 0, targetWidth_ - p.x - p.width, targetHeight_};
    // The side bars already take the full height, so these two span only the picture's width and
    // nothing overlaps.
    if (p.y > 0) out[count++] = PixelRect{p.x, 0, p.width, p.y};
    if (p.y + p.height < targetHeight_)
        out[count++] = PixelRect{p.x, p.y + p.height, p.width, targetHeight_ - p.y - p.height};
    return count;
}

}  // namespace compat
