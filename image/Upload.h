#pragma once
// Upload operations: each puts an image into a new slot of TexturePool::current
// (or into a given texture) as GL_RGBA8, leaving the texture bound.
#include "image/PackedImage.h"
#include "image/PixelImage.h"
#include "image/Texture.h"

void uploadImageTo(Texture& texture, const PixelImage& image);
int32_t uploadImage(const PixelImage& image);  // slot, or -1
void uploadPackedImageTo(Texture& texture, const PackedImage& packed);
int32_t uploadPackedImage(const PackedImage& packed);  // slot, or -1
