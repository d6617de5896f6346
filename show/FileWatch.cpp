/*
 * Turns inotify events on folders into the list of watched files that were saved. watch adds the
 * folders to the kernel's list and records two maps, from watch number to folder spellings and
 * from folder and name to the path as given; changes drains the queue and follows the same maps
 * back. Both work on one non-blocking descriptor opened in the constructor.
 */
#include "show/FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kSaved = IN_CLOSE_WRITE | IN_MOVED_TO;

std::string folderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string namePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileWatch::FileWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
    if (fd_ >= 0) close(fd_);
}

bool FileWatch::watch(const std::vector<std::string>& files, std::string* error) {
    if (fd_ < 0) {
        if (error) *error = std::string("cannot watch files: ") + std::strerror(errno);
        return false;
    }
    for (const auto& [wd, spellings] : folders_) inotify_rm_watch(fd_, wd);
    folders_.clear();
    files_.clear();
    bool all = true;
    for (const std::string& file : files) {
        const std::string folder = folderPart(file);
        const int wd = inotify_add_watch(fd_, folder.c_str(), kSaved | IN_ONLYDIR);
        if (wd < 0) {
            if (all && error) *error = "cannot watch '" + folder + "': " + std::strerror(errno);
            all = false;
            continue;
        }
        // Two spellings of one folder, such as a and ./a, yield the same watch number, so the set
        // keeps both.
        folders_[wd].insert(folder);
        // Must be built the same way as the key in changes; a file in the root is //name on both
        // sides.
        files_[folder + "/" + namePart(file)] = file;
    }
    return all;
}

std::vector<std::string> FileWatch::changes() {
    std::vector<std::string> changed;
    if (fd_ < 0) return changed;
    alignas(inotify_event) char buffer[8192];
    std::set<std::string> seen;
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        // Non-blocking, so an empty queue gives -1 with EAGAIN and ends the loop.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0 || !(event->mask & kSaved)) continue;
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end()) continue;
            for (const std::string& spelling : folder->second) {
                const auto file = files_.find(spelling + "/" + event->name);
                if (file != files_.end() && seen.insert(file->second).second) changed.push_back(file->second);
            }
        }
    }
    return changed;
}
