/*
 * Checks who deletes the layers in a stack's slots, the order in which they are drawn, and the
 * time that reaches them. A counting layer reports its destruction through a counter owned by the
 * test, and logs the time and viewport of each draw. The slot tests run without a GL context, as
 * they draw nothing; the drawing tests use the GL fixture. The last test sends the same times
 * through render and advance on nested stacks and compares what the layers received.
 */
#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "layers/LayerStack.h"
#include "tests/support/GlTest.h"

namespace {

struct Seen {
    int id;
    int32_t time;
    // An entry made by advanceDraw holds -1 here, since no viewport is read for it.
    GLint viewportX;
};

// Counts its destructions and logs each draw with the viewport it drew in,
// and each advance (a seek's replay) with its time.
class CountedLayer : public Layer {
public:
    // The left edge of the viewport is 10 * id, so a logged draw shows whether the layer's own
    // viewport was in force. The counter, and the log if there is one, must outlive the layer.
    CountedLayer(int id, int& destroyed, std::vector<Seen>* log = nullptr) : id_(id), destroyed_(destroyed), log_(log) {
        viewX.set(new ConstTrack(static_cast<float>(10 * id)), kOwned);
    }
    ~CountedLayer() override { ++destroyed_; }
    void draw(int32_t time) override {
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        if (log_) log_->push_back({id_, time, viewport[0]});
    }
    void advanceDraw(int32_t time) override { advanced.push_back({id_, time, -1}); }
    std::vector<Seen> advanced;

private:
    int id_;
    int& destroyed_;
    std::vector<Seen>* log_;
};

}  // namespace

TEST(LayerStackSlots, ClearDeletesOwnedAndLeavesBorrowed) {
    int ownedGone = 0, borrowedGone = 0;
    // Declared before the stack, so it is still alive when the stack is destroyed.
    CountedLayer borrowed(2, borrowedGone);
    LayerStack stack(4);
    stack.setSlot(1, new CountedLayer(1, ownedGone), kOwned);
    stack.setSlot(3, &borrowed, kBorrowed);

    stack.clearSlot(1);
    EXPECT_EQ(ownedGone, 1);
    EXPECT_EQ(stack.slots[1].layer, nullptr);
    stack.clearSlot(3);
    EXPECT_EQ(borrowedGone, 0);
    EXPECT_EQ(stack.slots[3].layer, nullptr);
    // Clearing an empty slot does nothing.
    stack.clearSlot(1);
    stack.clearSlot(0);
    EXPECT_EQ(ownedGone, 1);
}

TEST(LayerStackSlots, OverwriteDeletesOnlyAnOwnedOccupant) {
    struct Case {
        int32_t oldMode;
        int deleted;
    };
    // Modes 0 and 7 show that an occupant is deleted for a mode that is neither named constant; of
    // the four modes tried, kBorrowed alone spares it.
    for (const Case c : {Case{kOwned, 1}, Case{kBorrowed, 0}, Case{0, 1}, Case{7, 1}}) {
        int oldGone = 0, newGone = 0;
        auto* old = new CountedLayer(1, oldGone);
        // Takes the old layer over in the borrowed case, where the stack will not delete it. In
        // the other cases it stays empty, as a second owner would delete the layer twice.
        std::unique_ptr<CountedLayer> keep(c.oldMode == kBorrowed ? old : nullptr);
        {
            LayerStack stack(2);
            stack.setSlot(0, old, c.oldMode);
            auto* next = new CountedLayer(2, newGone);
            stack.setSlot(0, next, kOwned);
            EXPECT_EQ(oldGone, c.deleted) << "old mode " << c.oldMode;
            EXPECT_EQ(stack.slots[0].layer, next);
            EXPECT_EQ(newGone, 0);
        }
        EXPECT_EQ(newGone, 1);
        // Checked again after the stack is gone: a replaced layer must not be deleted a second
        // time.
        EXPECT_EQ(oldGone, c.deleted);
    }
}

TEST(LayerStackSlots, DestructionDeletesOwnedLayersOnly) {
    int ownedGone = 0, borrowedGone = 0;
    auto borrowed = std::make_unique<CountedLayer>(9, borrowedGone);
    {
        LayerStack stack(10);
        stack.setSlot(1, borrowed.get(), kBorrowed);
        stack.setSlot(4, new CountedLayer(4, ownedGone), kOwned);
        stack.setSlot(9, new CountedLayer(5, ownedGone), kOwned);
    }
    EXPECT_EQ(ownedGone, 2);
    EXPECT_EQ(borrowedGone, 0);
}

TEST(LayerStackSlots, DestructionNeverTouchesAnAlreadyDestroyedBorrowedLayer) {
    // As with the static layers at exit: the borrowed layer goes first.
    int gone = 0;
    auto stack = std::make_unique<LayerStack>(3);
    auto borrowed = std::make_unique<CountedLayer>(1, gone);
    stack->setSlot(2, borrowed.get(), kBorrowed);
    borrowed.reset();
    stack.reset();  // a touch of the freed layer would be a use after free
    EXPECT_EQ(gone, 1);
}

class LayerStackDraw : public GlTest {};

TEST_F(LayerStackDraw, RendersOccupiedSlotsInSlotOrderOnTheStackClock) {
    int gone = 0;
    std::vector<Seen> log;
    CountedLayer borrowed(3, gone, &log);
    LayerStack stack(10);
    // The slots are filled in the order 7, 1, 4 so that drawing in insertion order would fail. The
    // borrowed layer has id 3 in slot 4, which gives the expected ids 1, 3, 7.
    stack.setSlot(7, new CountedLayer(7, gone, &log), kOwned);
    stack.setSlot(1, new CountedLayer(1, gone, &log), kOwned);
    stack.setSlot(4, &borrowed, kBorrowed);
    stack.setStartTime(100);

    stack.render(1100);
    ASSERT_EQ(log.size(), 3u);
    const int ids[] = {1, 3, 7};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].id, ids[i]);
        EXPECT_EQ(log[i].time, 1000);  // the stack's local time
        EXPECT_EQ(log[i].viewportX, 10 * ids[i]);  // each child set its own viewport
    }

    log.clear();
    stack.clearSlot(1);
    stack.render(100);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].id, 3);
    EXPECT_EQ(log[1].id, 7);
    EXPECT_EQ(log[0].time, 0);
}

TEST_F(LayerStackDraw, ChildrenRunOnTheScaledTime) {
    int gone = 0;
    std::vector<Seen> log;
    LayerStack stack(1);
    stack.setSpeed(500);
    auto* child = new CountedLayer(1, gone, &log);
    child->setStartTime(10);
    stack.setSlot(0, child, kOwned);
    stack.render(1000);
    ASSERT_EQ(log.size(), 1u);
    // The stack scales first and the child subtracts its start afterwards. The other order would
    // give (1000 - 10) * 500 / 1000 = 495.
    EXPECT_EQ(log[0].time, 490);  // 1000 * 500 / 1000 - 10
}

// A seek advances the tree without drawing it: every layer must get the time
// its draw would get, through the stacks' clocks and its own.
TEST_F(LayerStackDraw, AdvancingHandsEveryLayerTheTimeRenderingWouldAndDrawsNothing) {
    int gone = 0;
    std::vector<Seen> drawn;
    LayerStack root(3);
    root.setStartTime(200);
    auto* inner = new LayerStack(2);
    inner->setSpeed(1500);
    inner->setLoopLength(700);
    // These are destroyed before root, which then deletes inner while its slots still point at two
    // of them. That works because a stack leaves borrowed layers alone on destruction.
    CountedLayer first(1, gone, &drawn), looped(2, gone, &drawn), late(3, gone, &drawn);
    looped.setStartTime(50);
    looped.setSpeed(250);
    late.setStartTime(5000);  // not started yet: a negative time
    root.setSlot(0, &first, kBorrowed);
    root.setSlot(2, inner, kOwned);
    inner->setSlot(0, &looped, kBorrowed);
    inner->setSlot(1, &late, kBorrowed);

    // For 1234, root passes on 1034, which is what first gets. The inner stack makes 1034 % 700 =
    // 334 and then 501 of it, so looped gets (501 - 50) * 250 / 1000 = 112 and late gets -4499.
    for (int32_t time : {0, 1234, 4321}) {
        SCOPED_TRACE(time);
        drawn.clear();
        root.render(time);
        ASSERT_EQ(drawn.size(), 3u);
        const std::vector<Seen> drawnThen = drawn;
        for (CountedLayer* layer : {&first, &looped, &late}) layer->advanced.clear();
        root.advance(time);
        EXPECT_EQ(drawn.size(), 3u) << "advancing drew";
        for (CountedLayer* layer : {&first, &looped, &late}) {
            ASSERT_EQ(layer->advanced.size(), 1u);
            // The log is in slot order: first from slot 0 of root, then the two layers of the
            // inner stack.
            const Seen& draw = drawnThen[layer == &first ? 0 : layer == &looped ? 1 : 2];
            EXPECT_EQ(layer->advanced[0].id, draw.id);
            EXPECT_EQ(layer->advanced[0].time, draw.time);
        }
    }
}
