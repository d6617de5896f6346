#include "show/FileWatch.h"

#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kSaved = IN_CLOSE_WRITE | IN_MOVED_TO;
// An entry made, removed or moved: a folder on the way, or a link.
constexpr uint32_t kEntry = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The watched folder itself went away or moved.
constexpr uint32_t kSelf = IN_DELETE_SELF | IN_MOVE_SELF;

// The path's components from the root, "." and ".." taken apart as written.
std::vector<std::string> components(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here)) whole = std::string(here) + "/" + whole;
    }
    std::vector<std::string> parts;
    for (size_t at = 0; at <= whole.size();) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        const std::string part = whole.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) path += "/" + parts[i];
    return path.empty() ? "/" : path;
}

// The file with every link on the way followed, or empty when that cannot be told.
std::string resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

// The paths a link at `path` leads through, one a step, dangling or not.
std::vector<std::string> linkTargets(std::string path) {
    std::vector<std::string> targets;
    for (int step = 0; step < 8; ++step) {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) break;
        std::string next(target, static_cast<size_t>(length));
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + next;
        }
        targets.push_back(next);
        path = next;
    }
    return targets;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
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
    files_ = files;
    return setUp(error);
}

bool FileWatch::setUp(std::string* error) {
    // What each folder is watched for: the files saved in it, the entries on
    // the way down to one.
    struct Folder {
        std::map<std::string, std::set<std::string>> saved;
        std::set<std::string> onTheWay;
    };
    std::map<std::string, Folder> wanted;
    for (const std::string& file : files_) {
        std::vector<std::vector<std::string>> ways = {components(file)};
        // Each link on the way too, so that a target gone and back is seen.
        for (const std::string& target : linkTargets(file)) ways.push_back(components(target));
        if (const std::string real = resolved(file); !real.empty()) ways.push_back(components(real));
        for (const std::vector<std::string>& parts : ways) {
            if (parts.empty()) continue;
            for (size_t depth = 0; depth + 1 < parts.size(); ++depth) wanted[joined(parts, depth)].onTheWay.insert(parts[depth]);
            wanted[joined(parts, parts.size() - 1)].saved[parts.back()].insert(file);
        }
    }
    std::map<int, std::map<std::string, std::set<std::string>>> saved;
    std::map<int, std::set<std::string>> onTheWay;
    bool all = true;
    for (const auto& [folder, what] : wanted) {
        // A folder only on the way is not told of every file written in it.
        // Added to what the watch had: two spellings may be one folder.
        const uint32_t mask = (what.saved.empty() ? 0 : kSaved) | kEntry | kSelf | IN_ONLYDIR | IN_MASK_ADD;
        const int wd = inotify_add_watch(fd_, folder.c_str(), mask);
        if (wd < 0) {
            // Not there (yet): the folder above sees it made.
            if (errno == ENOENT || errno == ENOTDIR) continue;
            if (all && error) *error = "cannot watch '" + folder + "': " + std::strerror(errno);
            all = false;
            continue;
        }
        // One folder may be reached by several paths: one watch for all.
        for (const auto& [name, given] : what.saved) saved[wd][name].insert(given.begin(), given.end());
        onTheWay[wd].insert(what.onTheWay.begin(), what.onTheWay.end());
    }
    for (const auto& [wd, names] : saved_)
        if (!saved.count(wd) && !onTheWay.count(wd)) inotify_rm_watch(fd_, wd);
    for (const auto& [wd, names] : onTheWay_)
        if (!saved.count(wd) && !onTheWay.count(wd) && !saved_.count(wd)) inotify_rm_watch(fd_, wd);
    saved_ = std::move(saved);
    onTheWay_ = std::move(onTheWay);
    return all;
}

std::vector<std::string> FileWatch::changes() {
    std::vector<std::string> changed;
    if (fd_ < 0) return changed;
    alignas(inotify_event) char buffer[8192];
    std::set<std::string> seen;
    bool renew = false;  // set up again on what is there now
    bool lost = false;   // and every file may have changed unseen
    const auto add = [&](const std::string& file) {
        if (seen.insert(file).second) changed.push_back(file);
    };
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const bool known = saved_.count(event->wd) || onTheWay_.count(event->wd);
            if (event->mask & IN_Q_OVERFLOW) {
                lost = true;  // events were dropped
                continue;
            }
            if (!known) continue;  // a watch given up before
            if (event->mask & (IN_IGNORED | kSelf)) {
                lost = true;  // the kernel dropped it, or the folder went
                continue;
            }
            if (event->len == 0) continue;
            const std::string name = event->name;
            if (const auto way = onTheWay_.find(event->wd);
                way != onTheWay_.end() && way->second.count(name) && (event->mask & kEntry))
                lost = true;
            const auto folder = saved_.find(event->wd);
            if (folder == saved_.end()) continue;
            const auto file = folder->second.find(name);
            if (file == folder->second.end()) continue;
            if (event->mask & kSaved) {
                for (const std::string& given : file->second) add(given);
                // A link renamed into place may point somewhere new.
                if (event->mask & IN_MOVED_TO) renew = true;
            } else if (event->mask & IN_CREATE) {
                // A link made in its place: it points somewhere new. (A
                // file made here counts once it is written.)
                for (const std::string& given : file->second)
                    if (isLink(given)) {
                        renew = true;
                        add(given);
                    }
            }
        }
    }
    if (renew || lost) setUp(nullptr);
    if (lost)
        for (const std::string& file : files_) add(file);
    return changed;
}
