/*
 * Chooses where a capture's temporaries go, tests whether the target can be written and puts the
 * finished file in place. The kind of file found at the path decides the route: a FIFO is filled
 * by copying under the control of `stop`, anything else goes to moveIntoOutput. makeDirectories
 * records what it creates, so that removeDirectories can undo that and leave folders that were
 * there before.
 */
#include "capture/CaptureFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string temporaryName(const std::string& directory, const std::string& tag) {
    return directory + "/.velta-" + std::to_string(static_cast<long>(getpid())) + "-" + tag.substr(0, kTemporaryTagLimit);
}

std::string temporaryFolderFor(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a device counts as the device. A path that does not exist
    // yet takes the ordinary route below.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        const char* folder = std::getenv("TMPDIR");
        return folder && folder[0] ? folder : "/tmp";
    }
    return directoryOf(path);
}

bool checkReplaceable(const std::string& path, std::string& error) {
    struct stat info;
    // A missing path or a device passes here. access comes last in the chain, so errno in the
    // message below is its own.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), W_OK) == 0) return true;
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
}

namespace {

bool stopAsked(const std::function<bool()>& stop, std::string& error) {
    // An empty function means nobody can ask for a stop; calling it would throw.
    if (!stop || !stop()) return false;
    error = "stopped";
    return true;
}

// Copies `finished` into the FIFO `path`: its reader is waited for and each
// write waits for room, a tenth of a second at a time, asking `stop`.
bool copyIntoFifo(const std::string& finished, const std::string& path, const std::function<bool()>& stop,
                  std::string& error) {
    const int in = open(finished.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read '" + finished + "': " + std::strerror(errno);
        return false;
    }
    int out = -1;
    // Opening a FIFO for writing waits for a reader; without O_NONBLOCK that
    // wait would take no signal.
    while ((out = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && (errno == ENXIO || errno == EINTR)) {
        if (stopAsked(stop, error)) {
            close(in);
            return false;
        }
        // With no descriptors this is just a sleep of 100 ms, which a signal cuts short.
        poll(nullptr, 0, 100);
    }
    if (out < 0) error = "cannot write '" + path + "': " + std::strerror(errno);
    char buffer[65536];
    // A failed open skips the loop but still reaches the clean-up that closes `in`.
    bool ok = out >= 0;
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read '" + finished + "': " + std::strerror(errno);
            ok = false;
        }
        if (got <= 0) break;
        // A pipe may take less than it is offered: of 65536 bytes read, a first write of 4096
        // leaves `done` at 4096, and the next round offers the other 61440.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t written = write(out, buffer + done, static_cast<size_t>(got - done));
            if (written > 0) {
                done += written;
            } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (stopAsked(stop, error)) ok = false;
                pollfd room{out, POLLOUT, 0};
                // Skipped after a stop, so that the answer does not wait another round.
                if (ok) poll(&room, 1, 100);
            } else {
                // A write of 0 bytes sets no errno, so EIO stands in for a reason.
                error = "cannot write '" + path + "': " + std::strerror(written < 0 ? errno : EIO);
                ok = false;
            }
        }
    }
    close(in);
    // A failing close counts only when all went well before it; otherwise the first error is kept.
    if (out >= 0 && close(out) != 0 && ok) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool deliverOutput(const std::string& finished, const std::string& path, const std::function<bool()>& stop,
                   std::string& error) {
    struct stat info;
    // Looked up at delivery time. The FIFO needs its own route because moveIntoOutput is given no
    // `stop` to ask while a reader is missing.
    if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        const bool ok = copyIntoFifo(finished, path, stop, error);
        unlink(finished.c_str());
        return ok;
    }
    return moveIntoOutput(finished, path, error);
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
    // O_EXCL makes the open fail if the name exists, so the probe never opens, and then removes, a
    // file that was already there.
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
            // Only a part that is missing is made; any other stat error is reported as it is.
            // Folders made before a failure are already in `made`, so the caller can still remove
            // them.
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
    // Backwards, because rmdir takes only empty folders: "a/b" has to go before "a".
    for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
}
