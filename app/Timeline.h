#pragma once
// The show's script: performs the event scheduled at `time` (the scheduled
// time, not the clock's) and returns the time of the next event, or -1 when
// the show is over (at 46000 ms); 0 for a time that is no event's.
#include <cstdint>

class BlobLayer;
class Demo;
class LayerStack;
class SpriteLayer;
class VolumeLayer;

int32_t runTimelineEvent(int32_t time, Demo& demo);

// Puts everything the timeline changes back to its start-up state, so the show
// can be played again from 0 in the same process: the static layers to their
// class defaults, the root stack emptied (the blob deleted), the blob's shape
// sequence from its first draw, channel 0 at full volume and no root layer.
void resetTimeline(Demo& demo);

// The layers the timeline animates: static, built before main in this order
// and destroyed after it in reverse, so the root stack goes last.
extern LayerStack rootStack;
extern SpriteLayer screenSpriteA;
extern SpriteLayer screenSpriteB;
extern SpriteLayer pictureSprite;
extern SpriteLayer introSprite;
extern VolumeLayer musicVolume;

// Created at 10200 and owned by the root stack (slot 6); kept here to move it later.
extern BlobLayer* blobLayer;
extern int32_t blobStartTime;
