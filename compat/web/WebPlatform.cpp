// The platform's one state in a page: made on first use, ended with the page.
#include "compat/Platform.h"

namespace compat {

PlatformState::PlatformState() = default;
PlatformState::~PlatformState() = default;

PlatformState& platform() {
    static PlatformState state;
    return state;
}

}  // namespace compat
