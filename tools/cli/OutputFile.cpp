/*
 * Writes an output so that a regular file appears under its name only when complete.
 * OutputFile::open resolves links and creates a temporary beside the target, write fills it, and
 * commit flushes, closes and renames it into place; discard, also run by the destructor, removes
 * it if that never happened. Standard output and devices or FIFOs are written directly, so what
 * has reached them cannot be taken back. Temporaries are registered with the signal code while
 * they exist, with signals deferred around each change. The free functions wrap this sequence or
 * check an output's name beforehand.
 */
#include "tools/cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "signals/Interrupts.h"

namespace {

// Symbolic links followed in a row before giving up, as the kernel does.
constexpr int kMaxLinks = 40;


// `info` is filled in only when `exists` is true.
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};

// The file `path` finally names, following symbolic links (a relative link
// from its own directory). A dangling link names the file it would create.
// False with errno set.
bool resolveTarget(const std::string& path, Target& target) {
    std::string current = path;
    // Forty links may be followed; the last turn looks at what the fortieth names, and one more
    // link there ends in ELOOP.
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            // Only a missing file counts as one to be created; a directory that may not be
            // searched, for example, is an error.
            if (errno != ENOENT) return false;
            target.path = current;
            target.exists = false;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            target.path = current;
            target.exists = true;
            target.info = info;
            return true;
        }
        char link[PATH_MAX];
        // readlink() does not terminate the text, so the string is built from the returned size.
        const ssize_t size = readlink(current.c_str(), link, sizeof link - 1);
        if (size < 0) return false;
        const std::string next(link, static_cast<size_t>(size));
        // A link /out/a.png to ../b.png becomes /out/../b.png, whatever the working directory is.
        current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// Temporaries of one process get different names.
unsigned temporaryCounter = 0;

}  // namespace

// "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out".
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

OutputFile::~OutputFile() { discard(); }

// Names the path as the user gave it, not the file its links lead to.
std::string OutputFile::failure(int error) const {
    const std::string where = standardOutput_ ? std::string("standard output") : "'" + path_ + "'";
    return "cannot write " + where + ": " + std::strerror(error);
}

bool OutputFile::open(const std::string& path, std::string& error) {
    // Must come before standardOutput_ is reset: discard() reads the old flag to know that it must
    // not close stdout.
    discard();
    standardOutput_ = false;
    path_ = path;
    if (path == "-") {
        standardOutput_ = true;
        stream_ = stdout;
        return true;
    }
    Target target;
    if (!resolveTarget(path, target)) {
        error = failure(errno);
        return false;
    }
    target_ = target.path;
    int fd = -1;
    if (target.exists && S_ISDIR(target.info.st_mode)) {
        error = failure(EISDIR);
        return false;
    }
    if (target.exists && !S_ISREG(target.info.st_mode)) {
        // A device or FIFO: renaming over it would replace the node itself.
        fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } else {
        // Replacing a file one may not write would get round its permissions.
        if (target.exists && access(target_.c_str(), W_OK) != 0) {
            error = failure(errno);
            return false;
        }
        std::string base = baseNameOf(target_);
        // Leaves room for the prefix, process id and counter within the usual limit of 255 bytes
        // for a file name.
        if (base.size() > 200) base.resize(200);
        // The temporary shares the target's directory because rename() cannot cross file systems.
        const std::string prefix =
            directoryOf(target_) + "/.velta-" + std::to_string(static_cast<long>(getpid())) + "-";
        // A signal that ends the tool removes the temporary: it is listed
        // the moment it exists.
        const InterruptsDeferred deferred;
        // O_EXCL refuses a name that is already there, and the loop then tries the next number:
        // .velta-1234-0-a.png, then .velta-1234-1-a.png.
        do {
            temporary_ = prefix + std::to_string(temporaryCounter++) + "-" + base;
            fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EEXIST);
        // The mode given to open() is cut by the umask, so a replaced file's permissions are set
        // explicitly.
        if (fd >= 0 && target.exists && fchmod(fd, target.info.st_mode & 07777) != 0) {
            const int saved = errno;
            ::close(fd);
            fd = -1;
            errno = saved;
        }
        if (fd < 0) {
            const int saved = errno;
            if (saved != EEXIST) unlink(temporary_.c_str());
            // Emptied because this name was never held, so discard() must not release it.
            temporary_.clear();
            errno = saved;
        } else {
            holdTemporary(temporary_);
        }
    }
    if (fd < 0) {
        error = failure(errno);
        return false;
    }
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        // The message is made first, since close() and discard() may change errno. A failed
        // fdopen() does not take over fd, which is why it is closed here.
        error = failure(errno);
        ::close(fd);
        discard();
        return false;
    }
    return true;
}

// Needs a successful open() before it, unless size is 0. Data is buffered, so a full disk may show
// only in commit(). errno is cleared first so that a failure that sets none is reported as EIO.
bool OutputFile::write(const void* data, size_t size, std::string& error) {
    errno = 0;
    if (size == 0 || std::fwrite(data, 1, size, stream_) == size) return true;
    error = failure(errno ? errno : EIO);
    return false;
}

bool OutputFile::commit(std::string& error) {
    if (!stream_) {
        error = failure(EBADF);
        return false;
    }
    errno = 0;
    int fault = 0;
    // ferror() also remembers an earlier failed write(), so a commit after one fails even if the
    // caller ignored it.
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) fault = errno ? errno : EIO;
    if (standardOutput_) {
        stream_ = nullptr;  // still toStandardOutput(): where it went
    } else {
        // fclose() stands first in the condition so that the stream is closed even after a fault;
        // the earlier fault is the one reported.
        if (std::fclose(stream_) != 0 && fault == 0) fault = errno;
        stream_ = nullptr;
        // A device or FIFO has no temporary, so closing it is all there is to do.
        if (fault == 0 && !temporary_.empty()) {
            const InterruptsDeferred deferred;
            if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
                fault = errno;
            } else {
                releaseTemporary(temporary_);
                temporary_.clear();
            }
        }
    }
    if (fault == 0) return true;
    error = failure(fault);
    // Removes the temporary; a regular file already under the target's name is left as it was.
    discard();
    return false;
}

void OutputFile::discard() {
    if (stream_ && !standardOutput_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) {
        // Unlinked before it is released, and with signals deferred, so the file does not outlast
        // its entry in the list.
        const InterruptsDeferred deferred;
        unlink(temporary_.c_str());
        releaseTemporary(temporary_);
    }
    temporary_.clear();
}

bool writeOutputFile(const std::string& path, const void* data, size_t size, std::string& error) {
    OutputFile file;
    return file.open(path, error) && file.write(data, size, error) && file.commit(error);
}

// Uses up `finished` whatever the result: it is either renamed or removed. For an absent or
// regular `path` it must be on the same file system, as rename() is the only way tried.
bool moveIntoOutput(const std::string& finished, const std::string& path, std::string& error) {
    struct stat info {};
    // lstat() does not follow links, so a link is not taken for a regular file here; it goes to
    // the copy below, where open() resolves it and keeps the link itself.
    const bool absent = lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    if (absent || S_ISREG(info.st_mode)) {
        // As open() does: a file one may not write is not replaced, and a
        // replaced file keeps its permissions.
        if (!absent && (access(path.c_str(), W_OK) != 0 || chmod(finished.c_str(), info.st_mode & 07777) != 0)) {
            error = "cannot write '" + path + "': " + std::strerror(errno);
            unlink(finished.c_str());
            return false;
        }
        if (std::rename(finished.c_str(), path.c_str()) == 0) return true;
        error = "cannot write '" + path + "': " + std::strerror(errno);
        unlink(finished.c_str());
        return false;
    }
    std::FILE* in = std::fopen(finished.c_str(), "rb");
    OutputFile out;
    bool ok = in != nullptr;
    if (!ok) error = "cannot read '" + finished + "': " + std::strerror(errno);
    ok = ok && out.open(path, error);
    char buffer[65536];
    size_t got = 0;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = out.write(buffer, got, error);
    // fread() returns 0 both at the end and on an error. After an error commit() is skipped, and
    // the destructor of `out` drops the partial copy.
    if (ok && std::ferror(in)) {
        error = "cannot read '" + finished + "': " + std::strerror(errno);
        ok = false;
    }
    ok = ok && out.commit(error);
    if (in) std::fclose(in);
    unlink(finished.c_str());
    return ok;
}

bool hasPngExtension(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    // tolower() is undefined for negative values other than EOF, hence the casts.
    return end[0] == '.' && std::tolower(static_cast<unsigned char>(end[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(end[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(end[3])) == 'g';
}

namespace {
// A device or FIFO takes whatever is written into it, whatever its name.
bool isStreamTarget(const std::string& path) {
    // Links are followed, so a link to a device counts too; a name that does not exist yet does
    // not.
    Target target;
    return resolveTarget(path, target) && target.exists && !S_ISREG(target.info.st_mode) &&
           !S_ISDIR(target.info.st_mode);
}
}  // namespace

bool checkPngOutputName(const std::string& path, std::string& error) {
    // "a.PNG", "-" and "/dev/null" pass, "a.bmp" does not. The file system is consulted only when
    // the name alone does not settle it.
    if (path == "-" || hasPngExtension(path) || isStreamTarget(path)) return true;
    error = "'" + path + "' does not end in .png: the output is a PNG picture";
    return false;
}

bool checkNotPngOutputName(const std::string& path, const std::string& what, std::string& error) {
    if (!hasPngExtension(path) || isStreamTarget(path)) return true;
    error = "'" + path + "' ends in .png but the output is " + what;
    return false;
}
