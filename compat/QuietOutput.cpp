/*
 * Points descriptors 1 and 2 at /dev/null on construction and puts the saved originals back on
 * destruction.
 */
#include "compat/QuietOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace compat {

QuietOutput::QuietOutput() {
    // Text still buffered must leave before the switch, or it would end in the null device.
    std::fflush(stdout);
    std::fflush(stderr);
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return;
    for (int i = 0; i < 2; ++i) {
        saved_[i] = fcntl(i + 1, F_DUPFD_CLOEXEC, 3);
        if (saved_[i] >= 0) dup2(sink, i + 1);
    }
    close(sink);
}

QuietOutput::~QuietOutput() {
    for (int i = 0; i < 2; ++i) {
        if (saved_[i] < 0) continue;
        dup2(saved_[i], i + 1);
        close(saved_[i]);
    }
}

}  // namespace compat
