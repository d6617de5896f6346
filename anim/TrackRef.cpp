/*
 * Holds one track and deletes it on replacement or destruction unless it is borrowed.
 */
#include "anim/TrackRef.h"

TrackRef::TrackRef(float constant) : track(new ConstTrack(constant)), mode(kOwned) {}

TrackRef::~TrackRef() {
    set(nullptr, kBorrowed);
}

// An owned track must not be passed in again: it is deleted before the new pointer is stored.
void TrackRef::set(Track* newTrack, int32_t newMode) {
    if (mode != kBorrowed && track != nullptr) {
        delete track;
    }
    track = newTrack;
    mode = newMode;
}
