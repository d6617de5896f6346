/*
 * Wraps arrays made with new[] in a track that later deletes them.
 */
#include "anim/Keys.h"

namespace keys_detail {

SplineTrack* adoptKeys(int32_t count, int32_t* times, float* values) {
    return new SplineTrack(count, times, values, kKeysAdopt);
}

}  // namespace keys_detail
