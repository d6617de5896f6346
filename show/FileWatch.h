#pragma once
// Tells which of a set of files were saved, through inotify: the folders
// that hold them are watched (an editor may save by writing a new file and
// renaming it over the old one, which a watch on the file itself would
// lose), and a file counts as changed when it is closed after writing or
// renamed into place. A file reached through a symbolic link is watched in
// the link's folder and in its target's. The folders above them are watched
// too, for the entries on the way down: when one of those is removed, made
// again, moved or replaced by a link (as version control and some editors
// do), or the kernel drops a watch or its queue overflows, the watch is set
// up anew on what is there now and every file counts as changed. Nothing is
// polled: asking reads what the kernel queued, without waiting.
#include <map>
#include <set>
#include <string>
#include <vector>

class FileWatch {
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches exactly these files from now on, folders not there yet
    // included (from the nearest one above that is). False with the reason
    // when inotify is not there or a folder that is there cannot be watched
    // (the others are watched anyway).
    bool watch(const std::vector<std::string>& files, std::string* error);

    // The watched files (as given to watch) saved since the last call, each
    // once; empty when none. Never waits.
    std::vector<std::string> changes();

    // The descriptor to wait on for changes (readable when one is queued), -1 without inotify.
    int descriptor() const { return fd_; }

private:
    bool setUp(std::string* error);

    int fd_ = -1;
    std::vector<std::string> files_;                                   // as given
    std::map<int, std::map<std::string, std::set<std::string>>> saved_;  // watch → entry name → files as given
    std::map<int, std::set<std::string>> onTheWay_;                    // watch → entries on the way to a file
};
