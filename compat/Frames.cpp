#include "compat/Frames.h"

// Natively the passes follow each other here; the present calls pace them.
void compatRunFrames(std::function<bool()> pass) {
    while (pass()) {
    }
}
