// The platform's one state: made on first use, ended with the process.
#include "compat/Platform.h"

#include "compat/Sound.h"
#include "compat/SoundPrivate.h"

namespace compat {

PlatformState::PlatformState() = default;

// The audio callback must be gone before the streams it reads are freed.
PlatformState::~PlatformState() { soundShutdown(); }

PlatformState& platform() {
    static PlatformState state;
    return state;
}

}  // namespace compat
