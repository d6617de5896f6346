#pragma once
// One picture of the show's real layers: the scene state Demo sets, then a
// sprite (the show's sprite layer with its tracks at a time) and the blob
// layer (its morph schedule run up to a time, then drawn). LayerScene.cpp is
// compiled twice: as it is, drawing through Mesa, and with every GL call
// routed to the library (RouteToLibrary.h), where drawLayerScene is named
// libraryDrawLayerScene.
#include <cstdint>
#include <string>

#include "image/PixelImage.h"
#include "layers/BlendMode.h"

struct LayerShot {
    // The sprite; alpha follows a sine track (amplitude, offset, frequency).
    bool sprite = true;
    int32_t spriteTime = 0;
    float x = 0.0f, y = 0.0f, scale = 1.0f, rotation = 0.0f;
    float alphaAmplitude = 0.0f, alphaOffset = 1.0f, alphaFrequency = 0.0f;
    bool blend = false;                  // alpha blending (setBlend) unless a mode is named
    bool hasMode = false;
    BlendMode mode = BlendMode::Alpha;   // with hasMode: setBlendMode
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    bool flat = false;                   // no texture: a quad of its colour
    bool pictureAspect = false;
    int32_t wrap = 1;    // Texture's modes: 1 repeat, 2 clamp to the edge
    int32_t filter = 1;  // 0 nearest, 1 linear
    float textureRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // left, top, width, height in texels
    // The blob, -1 for none.
    int32_t blobTime = -1;
    float blobX = 0.0f, blobY = 0.0f;
    float blobScale = 1.0f, blobRotation = 0.0f;
    float blobRed = 1.0f, blobGreen = 1.0f, blobBlue = 1.0f;
    bool blobSteady = false;
    // The scene's clear colour (the show's background).
    float background[3] = {1.0f, 1.0f, 1.0f};
};

// Returns the renderer state items a layer left changed (RendererState.h),
// "" when each layer restored them all.
std::string drawLayerScene(const LayerShot& shot, const PixelImage& spritePicture, const PixelImage& blobPicture);
std::string libraryDrawLayerScene(const LayerShot& shot, const PixelImage& spritePicture,
                                  const PixelImage& blobPicture);
