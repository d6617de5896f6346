#pragma once
// Tells which of a set of files were saved, through inotify: the folders
// that hold them are watched (an editor may save by writing a new file and
// renaming it over the old one, which a watch on the file itself would
// lose), and a file counts as changed when it is closed after writing or
// renamed into place. Nothing is polled: asking reads what the kernel queued,
// without waiting.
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

    // Watches exactly these files from now on. False with the reason when
    // inotify is not there or a folder cannot be watched (the files that can
    // be are watched anyway).
    bool watch(const std::vector<std::string>& files, std::string* error);

    // The watched files (as given to watch) saved since the last call, each
    // once; empty when none. Never waits.
    std::vector<std::string> changes();

    // The descriptor to wait on for changes (readable when one is queued), -1 without inotify.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::map<int, std::set<std::string>> folders_;  // watch → folder spellings (one inode may have several)
    std::map<std::string, std::string> files_;      // "folder/name" → the path as given
};
