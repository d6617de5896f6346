#pragma once
// Texture uploads of generated pictures, completing the image upload family.
#include <cstdint>
#include <functional>

#include "image/PixelImage.h"
#include "image/Texture.h"
#include "texgen/TextureProgram.h"

// Runs the program on a fresh pool and packs its picture into `picture`;
// nothing else of the run survives. False for a malformed program, or when
// `stop` (asked between operations) says so. No GL: a show's pictures are
// made on a thread of their own and uploaded later.
bool generateImage(const TextureProgram& program, PixelImage& picture, const std::function<bool()>& stop = {});

// generateImage, then the picture uploaded into the texture (with an alpha
// channel when the program has an alpha layer). False (nothing uploaded) for
// a malformed program.
bool generateImageTo(Texture& texture, const TextureProgram& program);

// The next slot of TexturePool::current holding the program's picture, or -1
// when there is no current pool, the pool is full or the program is malformed
// (a malformed program takes no slot).
int32_t uploadGeneratedImage(const TextureProgram& program);
