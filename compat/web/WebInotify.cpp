// A page's files never change under it (they were fetched before the show
// started), so the show's file watcher (show/FileWatch) is given a watch
// that never reports anything: the read end of a pipe nobody writes to.
#include <unistd.h>

#include <cstdint>

#include "compat/Platform.h"

namespace {
compat::WebState& web() { return compat::platform().web; }
}  // namespace

extern "C" {

int inotify_init1(int) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    return ends[0];
}

int inotify_add_watch(int, const char*, uint32_t) { return web().nextWatch++; }

int inotify_rm_watch(int, int) { return 0; }

}  // extern "C"
