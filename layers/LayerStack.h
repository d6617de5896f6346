#pragma once
// A layer holding child layers in numbered slots, rendered in slot order.
#include "layers/Layer.h"

class LayerStack : public Layer {
public:
    struct Slot {
        Layer* layer = nullptr;
        int32_t mode = 0;  // 2 borrowed, anything else owned
    };

    explicit LayerStack(int32_t slotCount);
    ~LayerStack() override;

    void setSlot(int32_t index, Layer* layer, int32_t mode);
    void clearSlot(int32_t index);
    void draw(int32_t time) override;
    // Advances each occupied slot in slot order, as draw renders them.
    void advanceDraw(int32_t time) override;

    Slot* slots;
    int32_t slotCount;
};
