#pragma once
// One picture of the show's real layers: the scene state Demo sets, then a
// sprite (the show's sprite layer with its tracks at a time) and the blob
// layer (its morph schedule run up to a time, then drawn). LayerScene.cpp is
// compiled twice: as it is, drawing through Mesa, and with every GL call
// routed to the library (RouteToLibrary.h), where drawLayerScene is named
// libraryDrawLayerScene.
#include <cstdint>

#include "image/PixelImage.h"

struct LayerShot {
    // The sprite; alpha follows a sine track (amplitude, offset, frequency).
    bool sprite = true;
    int32_t spriteTime = 0;
    float x = 0.0f, y = 0.0f, scale = 1.0f, rotation = 0.0f;
    float alphaAmplitude = 0.0f, alphaOffset = 1.0f, alphaFrequency = 0.0f;
    bool blend = false;
    int32_t wrap = 1;    // Texture's modes: 1 repeat, 2 clamp to the edge
    int32_t filter = 1;  // 0 nearest, 1 linear
    float textureRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // left, top, width, height in texels
    // The blob, -1 for none.
    int32_t blobTime = -1;
    float blobX = 0.0f, blobY = 0.0f;
};

void drawLayerScene(const LayerShot& shot, const PixelImage& spritePicture, const PixelImage& blobPicture);
void libraryDrawLayerScene(const LayerShot& shot, const PixelImage& spritePicture, const PixelImage& blobPicture);
