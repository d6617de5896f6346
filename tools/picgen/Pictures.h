#pragma once
// The four built-in pictures. Each is drawn for where the show puts it.
#include "tools/picgen/Canvas.h"

// 256 x 256 opening title, seen at 512 x 512 in the middle of the screen
// with its edge texels stretched over the rest: an even border colour.
void paintTitleCard(Canvas& canvas);
// 256 x 256 pixel art stretched to 640 x 480 and zoomed out from its
// centre with nearest filtering: drawn in 4:3 screen units.
void paintMidnightSun(Canvas& canvas);
// 128 x 128 overlays shown 1:1 in the top-left corner, their right column
// streaked across the screen, bottom row streaked down and bottom-right
// texel filling the rest.
void paintSunOverlay(Canvas& canvas);
void paintWaveOverlay(Canvas& canvas);
