#pragma once
// The show's picture space and how it reaches a target of any size: picture
// units (640 x 480, x from the left, y from the bottom, as glViewport counts)
// become target pixels by one uniform scale, the picture centred, the rest of
// the target left to black bars. A pure calculation: no GL, no window.
//
// Contract:
//   mapPicture(w, h)   the mapping onto a w x h target (both > 0). A 640 x 480
//       target maps every rectangle onto itself.
//   map(x, y, w, h)    a rectangle of picture units in target pixels. Each
//       edge is mapped on its own (rounded half up), so rectangles that share
//       an edge in the picture still share it in the target; edges beyond the
//       int range saturate.
#include <cstdint>

namespace compat {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class PictureMapping {
public:
    PictureMapping(int targetWidth, int targetHeight);

    PixelRect map(int x, int y, int width, int height) const;
    // Where the whole picture lands.
    const PixelRect& picture() const { return picture_; }
    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }
    // True when the picture covers the whole target: no bars.
    bool fillsTarget() const { return picture_ == PixelRect{0, 0, targetWidth_, targetHeight_}; }
    // The parts of the target outside the picture (up to four: left, right,
    // bottom, top); returns how many.
    int bars(PixelRect (&out)[4]) const;

private:
    // Picture units to target pixels, as scaleNumerator / scaleDenominator.
    int64_t scaled(int64_t units) const;

    int targetWidth_, targetHeight_;
    int64_t scaleNumerator_, scaleDenominator_;
    PixelRect picture_;
};

inline PictureMapping mapPicture(int targetWidth, int targetHeight) { return PictureMapping(targetWidth, targetHeight); }

}  // namespace compat
