#pragma once
// A track pointer paired with an ownership mode: 2 borrows, anything else owns.
#include "anim/Track.h"

enum Ownership : int32_t {
    kOwned = 1,
    kBorrowed = 2,
};

class TrackRef {
public:
    // Holds a new owned ConstTrack with the given value.
    explicit TrackRef(float constant);
    ~TrackRef();
    TrackRef(const TrackRef&) = delete;
    TrackRef& operator=(const TrackRef&) = delete;

    // Deletes the held track unless it is borrowed, then holds the new one.
    void set(Track* newTrack, int32_t newMode);
    float valueAt(int32_t time) const { return track->value(time); }

    Track* track;
    int32_t mode;
};
