/*
 * Hands the time it receives on to each occupied slot in ascending order, so a child's clock runs
 * on the stack's already scaled time.
 */
#include "layers/LayerStack.h"

LayerStack::LayerStack(int32_t slotCount_) : slotCount(slotCount_ < 0 ? 0 : slotCount_) {
    // Allocates at least one Slot; with a count of 0 the loops still visit none.
    slots = new Slot[slotCount > 0 ? slotCount : 1];
}

LayerStack::~LayerStack() {
    for (int32_t i = 0; i < slotCount; ++i) {
        clearSlot(i);
    }
    delete[] slots;
}

void LayerStack::setSlot(int32_t index, Layer* layer, int32_t mode) {
    // Must come first: clearSlot decides on deletion from the old layer's mode, which is
    // overwritten below.
    clearSlot(index);
    slots[index].layer = layer;
    slots[index].mode = mode;
}

void LayerStack::clearSlot(int32_t index) {
    Slot& slot = slots[index];
    if (slot.layer == nullptr) {
        return;
    }
    if (slot.mode != kBorrowed) {
        delete slot.layer;
    }
    slot.layer = nullptr;
}

void LayerStack::draw(int32_t time) {
    for (int32_t i = 0; i < slotCount; ++i) {
        if (slots[i].layer != nullptr) {
            slots[i].layer->render(time);
        }
    }
}

void LayerStack::advanceDraw(int32_t time) {
    for (int32_t i = 0; i < slotCount; ++i) {
        if (slots[i].layer != nullptr) {
            slots[i].layer->advance(time);
        }
    }
}
