#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "anim/SplineTrack.h"
#include "anim/TrackRef.h"

namespace {

class CountedTrack : public Track {
public:
    explicit CountedTrack(int& destroyed) : destroyed_(destroyed) {}
    ~CountedTrack() override { ++destroyed_; }
    const float& value(int32_t) override { return value_; }

private:
    int& destroyed_;
    float value_ = 1.0f;
};

}  // namespace

// Borrowed arrays live on the stack: deleting them would be reported by the
// address sanitizer as a bad free.
TEST(SplineKeyModes, BorrowNeverDeletesTheGivenArrays) {
    int32_t times[] = {0, 1000};
    float values[] = {2.0f, 4.0f};
    {
        SplineTrack track(2, times, values, kKeysBorrow);
        EXPECT_EQ(track.curve->times, times);
        EXPECT_EQ(track.curve->values, values);
        track.curve->setKeys(KeyList{2, times, values}, kKeysBorrow);  // releases once more
    }
    EXPECT_EQ(times[1], 1000);
    EXPECT_FLOAT_EQ(values[1], 4.0f);
}

TEST(SplineKeyModes, CopyNeverTouchesTheGivenArraysAgain) {
    auto* times = new int32_t[2]{0, 1000};
    auto* values = new float[2]{0.0f, 1.0f};
    SplineTrack track(2, times, values, kKeysCopy);
    EXPECT_NE(track.curve->times, times);
    EXPECT_NE(track.curve->values, values);
    times[1] = 10;
    values[1] = 99.0f;
    EXPECT_FLOAT_EQ(track.value(500), 0.5f);
    // Freed here by their owner; a later read or delete by the curve would be
    // a use after free or a double free.
    delete[] times;
    delete[] values;
    EXPECT_FLOAT_EQ(track.value(250), 0.203125f);
}

TEST(SplineKeyModes, AdoptUsesAndFreesTheGivenArrays) {
    // Leaked arrays would fail this program under the leak checker.
    auto* times = new int32_t[2]{0, 1000};
    auto* values = new float[2]{0.0f, 1.0f};
    SplineTrack track(2, times, values, kKeysAdopt);
    EXPECT_EQ(track.curve->times, times);
    EXPECT_EQ(track.curve->values, values);
    EXPECT_EQ(track.curve->tangentsMode, kKeysOwnedTangents);
}

TEST(SplineKeyModes, SetKeysReleasesByTheOldModes) {
    int32_t borrowedTimes[] = {0, 100};
    float borrowedValues[] = {1.0f, 2.0f};
    SplineTrack track(2, new int32_t[2]{0, 10}, new float[2]{5.0f, 6.0f}, kKeysAdopt);
    // Frees the adopted arrays, then borrows; destruction leaves these alone.
    track.curve->setKeys(KeyList{2, borrowedTimes, borrowedValues}, kKeysBorrow);
    track.curve->computeTangents();
    EXPECT_FLOAT_EQ(track.value(100), 2.0f);
}

TEST(TrackRef, DefaultConstantIsOwned) {
    TrackRef ref(2.5f);
    EXPECT_EQ(ref.mode, kOwned);
    EXPECT_FLOAT_EQ(ref.valueAt(123), 2.5f);
}

TEST(TrackRef, SetDeletesOnlyAnOwnedOldTrack) {
    struct Case {
        int32_t oldMode;
        int deletedBySet;
    };
    for (const Case c : {Case{kOwned, 1}, Case{kBorrowed, 0}, Case{0, 1}}) {
        int destroyed = 0;
        auto* old = new CountedTrack(destroyed);
        std::unique_ptr<CountedTrack> keep(c.oldMode == kBorrowed ? old : nullptr);
        {
            TrackRef ref(0.0f);
            ref.set(old, c.oldMode);
            EXPECT_EQ(destroyed, 0);
            auto* next = new CountedTrack(destroyed);
            ref.set(next, kOwned);
            EXPECT_EQ(destroyed, c.deletedBySet) << "old mode " << c.oldMode;
            EXPECT_EQ(ref.track, next);
            EXPECT_EQ(ref.mode, kOwned);
        }
        // Destroying the reference deletes the owned newer track.
        EXPECT_EQ(destroyed, c.deletedBySet + 1) << "old mode " << c.oldMode;
    }
}

TEST(TrackRef, DestructionLeavesABorrowedTrackAlive) {
    int destroyed = 0;
    CountedTrack borrowed(destroyed);
    {
        TrackRef ref(0.0f);
        ref.set(&borrowed, kBorrowed);
    }
    EXPECT_EQ(destroyed, 0);
}
