#pragma once
// Texture uploads of generated pictures, completing the image upload family.
#include <cstdint>

#include "image/Texture.h"
#include "texgen/TextureProgram.h"

// Runs the program on a fresh pool and uploads the picture into the texture;
// nothing of the run survives. False (nothing uploaded) for a malformed program.
bool generateImageTo(Texture& texture, const TextureProgram& program);

// The next slot of TexturePool::current holding the program's picture, or -1
// when there is no current pool, the pool is full or the program is malformed
// (a malformed program takes no slot).
int32_t uploadGeneratedImage(const TextureProgram& program);
