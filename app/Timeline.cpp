#include "app/Timeline.h"

#include <GL/gl.h>

#include "anim/Keys.h"
#include "anim/TrackRef.h"
#include "app/Demo.h"
#include "compat/Sound.h"
#include "image/TexturePool.h"
#include "layers/BlobLayer.h"
#include "layers/LayerStack.h"
#include "layers/Rebuild.h"
#include "layers/ShapeRandom.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"

// The show's static layers, built before main in this order and destroyed in
// reverse: the root stack last, after every layer it borrows.
constexpr int32_t kRootSlots = 10;
constexpr int kFullVolume = 255;

LayerStack rootStack(kRootSlots);
SpriteLayer screenSpriteA;
SpriteLayer screenSpriteB;
SpriteLayer pictureSprite;
SpriteLayer introSprite;
VolumeLayer musicVolume;

BlobLayer* blobLayer = nullptr;
int32_t blobStartTime = 0;

namespace {

void blendOn(SpriteLayer& sprite) { sprite.setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

// Texture of a scene slot; none before the scene's pool exists.
Texture* slot(Demo& demo, int32_t index) { return demo.texturePool ? demo.texturePool->get(index) : nullptr; }

void openingPicture(Demo& demo) {
    demo.root = &rootStack;
    introSprite.setTexture(slot(demo, 4));
    introSprite.setTextureRect(-256, -176, 640, 480, 128, 128);
    introSprite.rotation.set(makeKeys(4, 0, 0.0, 800, 30.0, 3000, -10.0, 3800, 0.0), kOwned);
    introSprite.scale.set(makeKeys(4, 0, 0.1, 1000, 8.0, 3000, 4.0, 4000, 4.0), kOwned);
    rootStack.setSlot(4, &introSprite, kBorrowed);
}

void openingSpinsOut() {
    blendOn(introSprite);
    introSprite.alpha.set(makeKeys(2, 9000, 1.0, 10200, 0.0), kOwned);
    introSprite.rotation.set(makeKeys(2, 9000, 0.0, 10200, 360.0), kOwned);
    introSprite.scale.set(makeKeys(2, 9000, 4.0, 10200, 128.0), kOwned);
}

void blobEnters(Demo& demo) {
    blobLayer = new BlobLayer();
    blobLayer->setStartTime(10200);
    blobLayer->texture = slot(demo, 0);
    blobStartTime = 10200;
    const int32_t s = blobStartTime;
    blobLayer->xTrack.set(makeKeys(2, 0, -8.0, 1300, 2.0), kOwned);
    blobLayer->yTrack.set(makeKeys(4, s, -1.0, s + 50, -1.5, s + 100, -1.0, s + 400, -1.0), kOwned);
    blobLayer->yLoopStart = s;
    blobLayer->yLoopLength = 400;
    rootStack.setSlot(6, blobLayer, kOwned);
}

// A full-screen quad pulsing in opacity; its clock starts a quarter period
// (1000 ms) after it enters so the sine begins at its minimum.
void screenQuad(Demo& demo, SpriteLayer& sprite, int32_t texture, float amplitude, int32_t start, int32_t stackSlot) {
    sprite.setTexture(slot(demo, texture));
    sprite.setTextureRect(0, 0, 640, 480, 128, 128);
    blendOn(sprite);
    sprite.alpha.set(new SineTrack(amplitude, amplitude, 0.25f), kOwned);
    sprite.setStartTime(start);
    rootStack.setSlot(stackSlot, &sprite, kBorrowed);
}

void pictureSequenceBegins(Demo& demo) {
    pictureSprite.setTexture(slot(demo, 3));
    pictureSprite.setTextureRect(0, 0, 128, 128, 128, 128);
    blendOn(pictureSprite);
    pictureSprite.scale.set(makeKeys(5, 24000, 32.0, 25600, 8.0, 26000, 1.0, 28000, 2.0, 29000, 0.1), kOwned);
    pictureSprite.alpha.set(makeKeys(3, 24000, 0.0, 26000, 1.0, 29000, 0.0), kOwned);
    rootStack.setSlot(7, &pictureSprite, kBorrowed);
}

int32_t generatedPicture(Demo& demo, int32_t base, int32_t texture) {
    pictureSprite.setTexture(slot(demo, texture));
    blendOn(pictureSprite);
    pictureSprite.setTextureRect(-256, -176, 640, 480, 128, 128);
    pictureSprite.scale.set(makeKeys(3, base, 2.5, base + 2000, 3.0, base + 5000, 2.0), kOwned);
    pictureSprite.alpha.set(makeKeys(3, base, 0.0, base + 2000, 1.0, base + 5000, 0.0), kOwned);
    return base + 5000;
}

void showEnds() {
    if (blobLayer)
        blobLayer->xTrack.set(makeKeys(2, 44000 - blobStartTime, -2.0, 46000 - blobStartTime, 8.0), kOwned);
    musicVolume.setStartTime(44000);
    musicVolume.volume.set(makeKeys(2, 0, 1.0, 2000, 0.0), kOwned);
    rootStack.setSlot(1, &musicVolume, kBorrowed);
}

}  // namespace

int32_t runTimelineEvent(int32_t time, Demo& demo) {
    switch (time) {
    case 0:
        openingPicture(demo);
        return 9000;
    case 9000:
        openingSpinsOut();
        return 10200;
    case 10200:
        blobEnters(demo);
        return 14200;
    case 14200:
        screenQuad(demo, screenSpriteA, 1, 0.5f, 15200, 3);
        return 20200;
    case 20200:
        screenQuad(demo, screenSpriteB, 2, 0.4f, 21200, 4);
        return 24000;
    case 24000:
        pictureSequenceBegins(demo);
        return 26000;
    case 26000:
        rootStack.clearSlot(4);
        rootStack.clearSlot(3);
        return 29000;
    case 29000:
        if (blobLayer)
            blobLayer->xTrack.set(makeKeys(2, 29000 - blobStartTime, 2.0, 31000 - blobStartTime, -2.0), kOwned);
        return generatedPicture(demo, 29000, 5);
    case 34000:
        return generatedPicture(demo, 34000, 6);
    case 39000:
        return generatedPicture(demo, 39000, 7);
    case 44000:
        showEnds();
        return 46000;
    case 46000:
        return -1;
    default:
        return 0;
    }
}

void resetTimeline(Demo& demo) {
    demo.root = nullptr;
    // The stack first: it deletes the blob it owns and forgets the borrowed
    // layers before they are rebuilt.
    rebuildInPlace(rootStack, kRootSlots);
    blobLayer = nullptr;
    blobStartTime = 0;
    rebuildInPlace(screenSpriteA);
    rebuildInPlace(screenSpriteB);
    rebuildInPlace(pictureSprite);
    rebuildInPlace(introSprite);
    rebuildInPlace(musicVolume);
    // The blob made at 10200 must draw the same shapes as the first time.
    ShapeRandom::reset();
    // The sound system's initial volume: the fade may have left it anywhere.
    FSOUND_SetVolume(0, kFullVolume);
}
