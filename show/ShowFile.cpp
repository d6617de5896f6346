#include "show/ShowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "show/ShowLimits.h"
#include "show/ShowReader.h"

namespace {

// The folder part of a path, for resolving the paths a show names: "" for a
// bare file name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}


// The whole of a regular file of at most kMaxShowTextBytes; false with why.
bool readShowText(const std::string& path, std::string& text, std::string& why) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot read the show: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        why = "not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxShowTextBytes) {
        close(fd);
        why = "longer than " + std::to_string(kMaxShowTextBytes >> 20) + " MiB; a show is refused unread";
        return false;
    }
    // A file shorter now than its size said (cut while being edited) is
    // read as it is now; a read that fails is no show at all, not the part
    // read before it.
    text.assign(static_cast<size_t>(info.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int failure = errno;
            close(fd);
            why = std::string("cannot read the show: ") + std::strerror(failure);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    text.resize(got);
    // A byte-order mark, as some editors write UTF-8, is not the show's text
    // (texture programs skip one too).
    if (text.compare(0, 3, "\xef\xbb\xbf") == 0) text.erase(0, 3);
    return true;
}

}  // namespace

bool loadShowFile(const std::string& path, ShowModel& model, std::string* error, std::string* textOut) {
    std::string text, why;
    if (!readShowText(path, text, why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    const ShowIncluder includer{path, [](const std::string& file, std::string& content, std::string& reason) {
                                    return readShowText(file, content, reason);
                                }};
    ShowError fault;
    if (!readShow(text, folderOf(path), model, &fault, &includer)) {
        if (error) *error = formatShowError(path, fault);
        return false;
    }
    model.source = path;
    if (textOut) *textOut = std::move(text);
    return true;
}
