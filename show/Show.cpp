/*
 * Turns a show's model into live layers and a stack, then plays it one event at a time. The
 * constructor makes the layers and gives their properties starting tracks; runEvent finds the
 * event at a time, performs its actions in order and returns the time to call it with next.
 * Actions name layers, pictures, slots and properties by index, so layers_ must keep the model's
 * order. The model is only read, which lets several builds share it.
 */
#include "show/Show.h"

#include <GL/gl.h>

#include <algorithm>

#include "anim/CurveTrack.h"
#include "anim/SplineTrack.h"
#include "anim/WaveTrack.h"
#include "anim/TrackRef.h"
#include "image/TexturePool.h"
#include "layers/BlobLayer.h"
#include "layers/ShapeRandom.h"
#include "layers/SpriteLayer.h"
#include "layers/VolumeLayer.h"
#include "show/LayerKinds.h"
#include "show/LayerProperties.h"

namespace {

// The caller takes ownership of the new track; here it is passed on at once to a TrackRef with
// kOwned.
Track* makeTrack(const ShowTrack& track) {
    switch (track.kind) {
    case ShowTrack::Kind::Constant:
        return new ConstTrack(track.value);
    case ShowTrack::Kind::Sine:
        return new SineTrack(track.amplitude, track.offset, track.frequency);
    case ShowTrack::Kind::Wave:
        return new WaveTrack(track.shape, track.periodMs, track.amplitude, track.offset, track.phase);
    case ShowTrack::Kind::Keys:
        break;
    }
    // Curves hold one entry per gap between keys, so a keys track without them means smooth
    // throughout and gets the spline.
    if (!track.curves.empty())
        return new CurveTrack(static_cast<int32_t>(track.times.size()), track.times.data(), track.values.data(),
                              track.curves.data());
    // Copied (key mode 0): the model stays as it is for the next build.
    return new SplineTrack(static_cast<int32_t>(track.times.size()), const_cast<int32_t*>(track.times.data()),
                           const_cast<float*>(track.values.data()), 0);
}

}  // namespace

// model_ is declared before stack_ and so is initialised first; the stack's size is read from it.
Show::Show(std::shared_ptr<const ShowModel> model) : model_(std::move(model)), stack_(model_->slotCount) {
    // Comes before any layer is made, so that shapes drawn while building also start from the same
    // place.
    ShapeRandom::reset();
    layers_.reserve(model_->layers.size());
    for (const ShowLayer& layer : model_->layers) {
        layers_.push_back(layerKindRow(layer.kind).make());
        // Each property starts from its row's value, whatever the layer's
        // class was built with.
        for (size_t i = 0; i < kLayerPropertyCount; ++i)
            if (kLayerProperties[i].kinds & kindBit(layer.kind))
                kLayerProperties[i].track(*layers_.back())->set(new ConstTrack(kLayerProperties[i].initial), kOwned);
    }
}

// The first event strictly later than `time`, or the show's length after the last one. With events
// at 0 and 500 in a show of 1000, 0 gives 500 and 500 gives 1000.
int32_t Show::nextAfter(int32_t time) const {
    const auto& events = model_->events;
    const auto next = std::upper_bound(events.begin(), events.end(), time,
                                       [](int32_t t, const ShowEvent& event) { return t < event.time; });
    return next == events.end() ? model_->lengthMs : next->time;
}

int32_t Show::runEvent(int32_t time, TexturePool* pool) {
    // Tested before the search: events all lie before the length, so this time would otherwise be
    // taken for one that is no event's.
    if (time == model_->lengthMs) return -1;
    const auto& events = model_->events;
    const auto event = std::lower_bound(events.begin(), events.end(), time,
                                        [](const ShowEvent& e, int32_t t) { return e.time < t; });
    const bool found = event != events.end() && event->time == time;
    // Time 0 goes on even without an event, so that the caller still learns when the first one is
    // due.
    if (!found && time != 0) return 0;
    if (found)
        for (const ShowAction& action : event->actions) perform(action, pool);
    return nextAfter(time);
}

// An action without a layer leaves all three pointers null. A cast to the wrong kind is null too,
// so kind-specific actions pass over other layers; Start and Track use the layer directly and need
// a valid index.
void Show::perform(const ShowAction& action, TexturePool* pool) {
    Layer* layer = action.layer >= 0 ? layers_[action.layer].get() : nullptr;
    auto* sprite = dynamic_cast<SpriteLayer*>(layer);
    auto* blob = dynamic_cast<BlobLayer*>(layer);
    switch (action.kind) {
    case ShowAction::Kind::Texture: {
        // Without a pool, or with a picture beyond its capacity, the layer is given a null texture
        // rather than keeping its former one.
        Texture* texture = pool && action.picture < pool->capacity ? pool->get(action.picture) : nullptr;
        if (sprite) sprite->setTexture(texture);
        if (blob) blob->texture = texture;
        break;
    }
    case ShowAction::Kind::Rect:
        if (sprite)
            sprite->setTextureRect(action.rect[0], action.rect[1], action.rect[2], action.rect[3], action.rect[4],
                                   action.rect[5]);
        break;
    case ShowAction::Kind::Blend:
        if (sprite) {
            sprite->setBlendMode(static_cast<BlendMode>(action.blendMode));
        }
        break;
    case ShowAction::Kind::Aspect:
        if (sprite) sprite->pictureAspect = action.on;
        break;
    case ShowAction::Kind::Morph:
        if (blob) blob->setMorphPeriod(action.time);
        break;
    case ShowAction::Kind::Steady:
        if (blob) blob->setSteady(action.on);
        break;
    case ShowAction::Kind::Start:
        layer->setStartTime(action.time);
        break;
    case ShowAction::Kind::YLoop:
        // startTime is read as it stands now, so the order of the actions matters here.
        if (blob) {
            blob->yLoopStart = blob->startTime;
            blob->yLoopLength = action.time;
        }
        break;
    case ShowAction::Kind::Track:
        // The reader let through only a property the layer's kind has.
        kLayerProperties[action.property].track(*layer)->set(makeTrack(action.track), kOwned);
        break;
    case ShowAction::Kind::Put:
        // Borrowed, because layers_ owns the layer and may have it put in a slot again later.
        stack_.setSlot(action.slot, layer, kBorrowed);
        break;
    case ShowAction::Kind::Clear:
        stack_.clearSlot(action.slot);
        break;
    }
}

// layers_ and the model's layers run in parallel, so the index of the name is the index of the
// layer.
Layer* Show::layer(std::string_view name) {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (model_->layers[i].name == name) return layers_[i].get();
    return nullptr;
}

// A name not found comes through the cast as null, just like a layer of another kind.
SpriteLayer* Show::sprite(std::string_view name) { return dynamic_cast<SpriteLayer*>(layer(name)); }
BlobLayer* Show::blob(std::string_view name) { return dynamic_cast<BlobLayer*>(layer(name)); }
VolumeLayer* Show::volume(std::string_view name) { return dynamic_cast<VolumeLayer*>(layer(name)); }
