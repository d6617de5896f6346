/*
 * Draws one picture of a sprite layer and a blob layer from the values in a LayerShot and reports
 * what state each render left changed. sceneState sets the matrices and switches and clears, then
 * each wanted layer gets its texture and constant tracks, and the renderer state is read before
 * and after its render call. The sprite goes first, so the blob is drawn over its pixels and
 * depths. The calling code must have a GL context current, as drawing and state queries go
 * straight to it.
 */
#include "tests/webgl/LayerScene.h"

#include <GL/gl.h>

#include "image/Texture.h"
#include "layers/BlobLayer.h"
#include "layers/RendererState.h"
#include "layers/ShapeRandom.h"
#include "layers/SpriteLayer.h"

namespace {

// The fixed renderer state Demo::init sets, cleared to the background.
void sceneState(const float* background) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Must come before the clear: glClear leaves the depth buffer alone while depth writes are
    // off.
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(background[0], background[1], background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void upload(Texture& texture, const PixelImage& picture, int32_t wrap, int32_t filter) {
    texture.internalFormat = 1;
    texture.wrap = wrap;
    texture.filter = filter;
    texture.envMode = 1;  // modulate, as the show's pictures
    texture.upload(picture);
}

// What a layer's draw left changed, added to `changes`.
void noteChanges(const RendererState& before, std::string& changes, const char* layer) {
    // Each layer adds one entry closed by "; ", so two layers with differences give "sprite: ...;
    // blob: ...; ".
    const std::string differences = rendererStateDifferences(before, readRendererState());
    if (!differences.empty()) changes += std::string(layer) + ": " + differences + "; ";
}

}  // namespace

std::string drawLayerScene(const LayerShot& shot, const PixelImage& spritePicture, const PixelImage& blobPicture) {
    sceneState(shot.background);
    std::string changes;
    Texture spriteTexture, blobTexture;
    if (shot.sprite) {
        upload(spriteTexture, spritePicture, shot.wrap, shot.filter);
        SpriteLayer sprite;
        sprite.setTexture(shot.flat ? nullptr : &spriteTexture);
        sprite.setTextureRect(shot.textureRect[0], shot.textureRect[1], shot.textureRect[2], shot.textureRect[3],
                              static_cast<float>(spritePicture.width), static_cast<float>(spritePicture.height));
        if (shot.hasMode) sprite.setBlendMode(shot.mode);
        else sprite.setBlend(shot.blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sprite.pictureAspect = shot.pictureAspect;
        sprite.red.set(new ConstTrack(shot.red), kOwned);
        sprite.green.set(new ConstTrack(shot.green), kOwned);
        sprite.blue.set(new ConstTrack(shot.blue), kOwned);
        sprite.x.set(new ConstTrack(shot.x), kOwned);
        sprite.y.set(new ConstTrack(shot.y), kOwned);
        sprite.scale.set(new ConstTrack(shot.scale), kOwned);
        sprite.rotation.set(new ConstTrack(shot.rotation), kOwned);
        sprite.alpha.set(new SineTrack(shot.alphaAmplitude, shot.alphaOffset, shot.alphaFrequency), kOwned);
        // Read after the upload and the setters, so that only what render itself changes is
        // reported.
        const RendererState before = readRendererState();
        sprite.render(shot.spriteTime);
        noteChanges(before, changes, "sprite");
    }
    if (shot.blobTime >= 0) {
        upload(blobTexture, blobPicture, 1, 1);
        // The same shapes on both sides: the generator from its start, the
        // schedule run through the same frames.
        ShapeRandom::reset();
        BlobLayer blob;
        blob.texture = &blobTexture;
        blob.xTrack.set(new ConstTrack(shot.blobX), kOwned);
        blob.yTrack.set(new ConstTrack(shot.blobY), kOwned);
        blob.scale.set(new ConstTrack(shot.blobScale), kOwned);
        blob.rotation.set(new ConstTrack(shot.blobRotation), kOwned);
        blob.red.set(new ConstTrack(shot.blobRed), kOwned);
        blob.green.set(new ConstTrack(shot.blobGreen), kOwned);
        blob.blue.set(new ConstTrack(shot.blobBlue), kOwned);
        blob.setSteady(shot.blobSteady);
        // Steps of 100 from 0, the shot's own time left to render: a blobTime of 250 advances at
        // 0, 100 and 200, and a blobTime of 0 does not advance at all.
        for (int32_t t = 0; t < shot.blobTime; t += 100) blob.advance(t);
        const RendererState before = readRendererState();
        blob.render(shot.blobTime);
        noteChanges(before, changes, "blob");
    }
    // Left to the end because the layers hold pointers to these textures while they draw.
    spriteTexture.deleteName();
    blobTexture.deleteName();
    return changes;
}
