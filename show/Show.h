#pragma once
// A show built from its model: the layers it names (at their class
// defaults) and its stack, owned by the show. Performing its events in time
// order plays it; building it again from the same model gives the same show
// again, which is how it is reset, seeked and reloaded.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "layers/LayerStack.h"
#include "show/ShowModel.h"

class BlobLayer;
class SpriteLayer;
class TexturePool;
class VolumeLayer;

class Show {
public:
    // Builds every layer, in the order declared. The blob's shapes start
    // again from the program's first ones, so every build plays the same.
    explicit Show(std::shared_ptr<const ShowModel> model);
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // Performs the event scheduled at `time` (the scheduled time, not the
    // clock's), its pictures the textures of `pool` in the model's order (none
    // without a pool), and returns the next event's time: -1 at the show's
    // length (the end), 0 for a time that is no event's. Time 0 is always an
    // event, if only an empty one.
    int32_t runEvent(int32_t time, TexturePool* pool);

    LayerStack& stack() { return stack_; }
    const ShowModel& model() const { return *model_; }
    const std::shared_ptr<const ShowModel>& sharedModel() const { return model_; }
    int32_t lengthMs() const { return model_->lengthMs; }

    // A layer by its name in the show text; null for none (or another kind).
    Layer* layer(std::string_view name);
    SpriteLayer* sprite(std::string_view name);
    BlobLayer* blob(std::string_view name);
    VolumeLayer* volume(std::string_view name);

private:
    void perform(const ShowAction& action, TexturePool* pool);
    int32_t nextAfter(int32_t time) const;

    std::shared_ptr<const ShowModel> model_;
    std::vector<std::unique_ptr<Layer>> layers_;  // in the model's order
    LayerStack stack_;  // borrows the layers; destroyed before them
};
