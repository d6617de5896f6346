#pragma once
// Puts an object back to the state its constructor gives it: the old object
// is destroyed (its tracks released, a stack's owned layers deleted) and a new
// one is built in the same place. Every field is covered, including ones added
// later, and references to the object (and to its members) stay valid. Used to
// reset the show's static layers so the show can play again in one process.
#include <new>
#include <utility>

template <class Object, class... Args>
void rebuildInPlace(Object& object, Args&&... args) {
    object.~Object();
    ::new (static_cast<void*>(&object)) Object(std::forward<Args>(args)...);
}
