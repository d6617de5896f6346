// A page has no files to watch: the show's file watcher (show/FileWatch)
// finds none to watch there, by the calls' own failure.
#include <cerrno>
#include <cstdint>

extern "C" {

int inotify_init1(int) {
    errno = ENOSYS;
    return -1;
}

int inotify_add_watch(int, const char*, uint32_t) {
    errno = ENOSYS;
    return -1;
}

int inotify_rm_watch(int, int) {
    errno = ENOSYS;
    return -1;
}

}  // extern "C"
