/*
 * Computes each start from the frame number itself, so rounding never adds up.
 */
#include "capture/CaptureSoundtrack.h"

int64_t frameStartSample(int64_t frame, const FrameRate& rate, int sampleRate) {
    return frame * sampleRate * rate.denominator / rate.numerator;
}
