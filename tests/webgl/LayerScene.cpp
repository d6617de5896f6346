#include "tests/webgl/LayerScene.h"

#include <GL/gl.h>

#include "image/Texture.h"
#include "layers/BlobLayer.h"
#include "layers/ShapeRandom.h"
#include "layers/SpriteLayer.h"

namespace {

// The fixed renderer state Demo::init sets, cleared to white.
void sceneState() {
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
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void upload(Texture& texture, const PixelImage& picture, int32_t wrap, int32_t filter) {
    texture.internalFormat = 1;
    texture.wrap = wrap;
    texture.filter = filter;
    texture.envMode = 1;  // modulate, as the show's pictures
    texture.upload(picture);
}

}  // namespace

void drawLayerScene(const LayerShot& shot, const PixelImage& spritePicture, const PixelImage& blobPicture) {
    sceneState();
    Texture spriteTexture, blobTexture;
    if (shot.sprite) {
        upload(spriteTexture, spritePicture, shot.wrap, shot.filter);
        SpriteLayer sprite;
        sprite.setTexture(&spriteTexture);
        sprite.setTextureRect(shot.textureRect[0], shot.textureRect[1], shot.textureRect[2], shot.textureRect[3],
                              static_cast<float>(spritePicture.width), static_cast<float>(spritePicture.height));
        sprite.setBlend(shot.blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sprite.x.set(new ConstTrack(shot.x), kOwned);
        sprite.y.set(new ConstTrack(shot.y), kOwned);
        sprite.scale.set(new ConstTrack(shot.scale), kOwned);
        sprite.rotation.set(new ConstTrack(shot.rotation), kOwned);
        sprite.alpha.set(new SineTrack(shot.alphaAmplitude, shot.alphaOffset, shot.alphaFrequency), kOwned);
        sprite.render(shot.spriteTime);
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
        for (int32_t t = 0; t < shot.blobTime; t += 100) blob.advance(t);
        blob.render(shot.blobTime);
    }
    spriteTexture.deleteName();
    blobTexture.deleteName();
}
