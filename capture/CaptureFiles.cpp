#include "capture/CaptureFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string temporaryName(const std::string& directory, const std::string& tag) {
    return directory + "/.velta-" + std::to_string(static_cast<long>(getpid())) + "-" + tag;
}

bool checkWritableDirectory(const std::string& directory, std::string& error) {
    struct stat info;
    if (stat(directory.c_str(), &info) != 0) {
        error = "cannot write into '" + directory + "': " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "cannot write into '" + directory + "': not a directory";
        return false;
    }
    // Making a file is the only sure test (permissions, read-only mounts).
    const std::string probe = temporaryName(directory, "probe");
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write into '" + directory + "': " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool makeDirectories(const std::string& directory, std::vector<std::string>& made, std::string& error) {
    // Each prefix ending before a slash, then the whole path.
    for (size_t end = directory.find('/', 1);; end = directory.find('/', end + 1)) {
        const std::string part = directory.substr(0, end);
        struct stat info;
        if (!part.empty() && stat(part.c_str(), &info) != 0) {
            if (errno != ENOENT || mkdir(part.c_str(), 0777) != 0) {
                error = "cannot make the folder '" + part + "': " + std::strerror(errno);
                return false;
            }
            made.push_back(part);
        }
        if (end == std::string::npos) return true;
    }
}

void removeDirectories(const std::vector<std::string>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
}
