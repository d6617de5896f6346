/*
 * Builds a folder that plays one show in a browser. runWebExport checks the target and picks a
 * temporary folder beside it; exportInto loads the show, lists the files it uses, gives each a
 * place, rewrites the paths in the show texts to match and writes everything through Export, which
 * also adds up sizes. Only a complete folder is renamed to the target, and runWebExport removes
 * the temporary one on every way out of exportInto. Signals are polled between files and inside
 * long reads and compressions, which then return false without a message; runWebExport supplies
 * the message and exit code.
 */
#include "app/WebExport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "show/ShowFile.h"
#include "show/ShowFileList.h"
#include "tools/cli/ExitCode.h"
#include "signals/Interrupts.h"
#include "tools/cli/OutputFile.h"
#include "tools/cli/PrintableText.h"

#ifndef VELTA_SOURCE_DIR
#define VELTA_SOURCE_DIR ""
#endif

namespace {

// The web runtime's files, as scripts/web-build makes them and the install
// step puts them under share/velta/web; index.html is written from its own.
const char* const kRuntimeFiles[] = {"velta.js", "velta.wasm", "velta.data", "velta-page.js", "velta-page.css",
                                     "fonts-licence.txt"};
// An earlier export's index.html says so; only such a folder is replaced.
const char kExportMark[] = "<meta name=\"generator\" content=\"velta --export-web\">";
const char kOutsideFolder[] = "outside";
const char kFontFolder[] = "fonts";

// Follows symbolic links, so a link to a regular file counts as one.
bool isFile(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "shows/a" gives "shows", "/a" gives "/", and a bare "a" gives "", which stands for the current
// folder. Callers test for that empty result before they add a slash.
std::string folderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The part after the last slash, so a path that ends in one has an empty name; runWebExport strips
// such slashes first.
std::string namePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The runtime installed beside this program (PREFIX/bin/velta and
// PREFIX/share/velta/web), or built in the tree (build/web/page beside this
// build folder, or in the source tree's build folder).
std::string findRuntime() {
    std::string self(4096, '\0');
    // readlink writes no terminating zero, so the path is cut by the returned length below.
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::vector<std::string> candidates;
    if (length > 0) {
        const std::string bin = folderPart(self.substr(0, static_cast<size_t>(length)));
        candidates.push_back(bin + "/../share/velta/web");
        candidates.push_back(bin + "/../web/page");
    }
    if (VELTA_SOURCE_DIR[0] != '\0') candidates.push_back(std::string(VELTA_SOURCE_DIR) + "/build/web/page");
    for (const std::string& folder : candidates) {
        // A folder counts only if the page and all the runtime files are there; a half-built one
        // is passed over for the next candidate.
        bool complete = isFile(folder + "/index.html");
        for (const char* file : kRuntimeFiles) complete = complete && isFile(folder + "/" + file);
        if (complete) return folder;
    }
    return "";
}

// Returns false in two ways: with `error` set when the file cannot be read, or with `error`
// untouched when a signal came. A caller has to check interruptSignal to tell them apart.
bool readWhole(const std::string& path, std::string& bytes, std::string& error) {
    // O_NONBLOCK keeps the open from hanging on a named pipe with no writer. The fstat below then
    // turns away what is not a regular file, judging the very file that was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = printableText(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = printableText(path) + ": not a regular file";
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    for (;;) {
        if (interruptSignal() != 0) {  // the caller sees the signal
            close(fd);
            return false;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is tried again; the check at the top of the loop decides
        // whether that signal ends the work.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = printableText(path) + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

// Deletes as much as it can and reports nothing. A path that does not exist is fine, which
// runWebExport relies on after a successful export, when the temporary folder has already been
// renamed away.
void removeTree(const std::string& path) {
    struct stat info{};
    // lstat, so a symbolic link is itself unlinked and the folder it points to is left alone.
    if (lstat(path.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            // The names are collected and the folder closed before going deeper, so entries are
            // not deleted while being listed and nested folders do not each hold a descriptor
            // open.
            std::vector<std::string> names;
            while (const dirent* entry = readdir(dir))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.push_back(entry->d_name);
            closedir(dir);
            for (const std::string& name : names) removeTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// "" for an empty folder, "export" for an earlier export, else what is there.
std::string folderKind(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    // A folder that cannot be listed is "other", so runWebExport refuses to replace it.
    if (!dir) return "other";
    bool empty = true;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
    closedir(dir);
    if (empty) return "";
    std::string index, error;
    if (readWhole(path + "/index.html", index, error) && index.find(kExportMark) != std::string::npos)
        return "export";
    return "other";
}

// A show path as the show language writes it, quoted.
std::string quoted(const std::string& path) {
    // Escapes quotes and backslashes, which repointed undoes when it reads a string: a\b is
    // written as "a\\b".
    std::string text = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

// Every quoted path in the show text that resolves to `from` becomes `to`
// (a file outside the show's folder, copied into the export).
std::string repointed(const std::string& text, const std::string& folder, const std::string& from,
                      const std::string& to) {
    // One pass over the text that copies comments and everything outside quotes as they are. Each
    // quoted string is decoded, resolved against `folder` and compared with `from`; a match is
    // replaced whole, quotes included.
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // Comments are skipped first, or a lone quote in one would be taken for the start of a
        // path.
        if (c == '#') {  // a comment runs to the line's end
            const size_t end = text.find('\n', at);
            const size_t stop = end == std::string::npos ? text.size() : end;
            result.append(text, at, stop - at);
            at = stop;
            continue;
        }
        if (c != '"') {
            result += c;
            ++at;
            continue;
        }
        std::string value;
        size_t end = at + 1;
        // A string also ends at a line break, so a missing closing quote cannot swallow the lines
        // after it.
        while (end < text.size() && text[end] != '"' && text[end] != '\n') {
            if (text[end] == '\\' && end + 1 < text.size()) {
                const char e = text[end + 1];
                // \x takes two hex digits: \x41 becomes 'A'. After a backslash, other characters
                // stand for themselves.
                if (e == 'x' && end + 3 < text.size()) {
                    value += static_cast<char>(std::strtol(text.substr(end + 2, 2).c_str(), nullptr, 16));
                    end += 4;
                    continue;
                }
                value += e;
                end += 2;
                continue;
            }
            value += text[end++];
        }
        if (end < text.size() && text[end] == '"') ++end;
        // Absolute paths stay as they are, others are joined to the folder of the text:
        // "img/a.png" in "shows" is compared as "shows/img/a.png".
        const std::string resolved = value.empty() || value[0] == '/' || folder.empty() ? value : folder + "/" + value;
        // Strings that do not match are copied from the source text and not from the decoded
        // value, so their escapes stay as written.
        if (resolved == from) result += quoted(to);
        else result.append(text, at, end - at);
        at = end;
    }
    return result;
}

// Where a file the show names goes in the export: its own relative path
// when it lies in the show's folder, else a name of its own under outside/.
std::string placeOf(const std::string& path, const std::string& folder, size_t index) {
    std::string relative = path;
    if (!folder.empty()) {
        const std::string prefix = folder == "/" ? "/" : folder + "/";
        // A path without the folder's prefix becomes "/", which the next check counts as outside.
        // With the folder "shows", "shows/img/a.png" becomes "img/a.png".
        relative = path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : "/";
    }
    bool inside = !relative.empty() && relative[0] != '/';
    // One ".." or empty part is enough to put the file outside, since the place could otherwise
    // leave the export folder. The <= lets a trailing slash show up as an empty last part.
    for (size_t start = 0; inside && start <= relative.size();) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(start, slash - start);
        if (part == ".." || part.empty()) inside = false;
        start = slash + 1;
    }
    if (inside) {
        while (relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
        return relative;
    }
    // The number keeps files with the same name apart: "/x/a.wav" at index 0 and "/y/a.wav" at
    // index 1 become "outside/1-a.wav" and "outside/2-a.wav".
    return std::string(kOutsideFolder) + "/" + std::to_string(index + 1) + "-" + namePart(path);
}

// `target`, a place in the export, as written in a file at the export's
// folder `from` ("" for its top).
std::string relativePath(const std::string& target, const std::string& from) {
    // Drops the leading folders both paths share, then climbs one "../" for each folder left in
    // `from`. For target "a/b/x.png" seen from "a/c/d", "a/" goes, "c/d" needs two steps up, and
    // the result is "../../b/x.png".
    std::string rest = target, base = from;
    while (!base.empty()) {
        const size_t slash = base.find('/');
        const std::string part = base.substr(0, slash);
        // Compared with the slash included, so the folder "a" does not match the start of "ab/x".
        if (rest.compare(0, part.size() + 1, part + "/") != 0) break;
        rest.erase(0, part.size() + 1);
        base = slash == std::string::npos ? "" : base.substr(slash + 1);
    }
    std::string up;
    for (size_t at = 0; !base.empty(); at = base.find('/', at) + 1) {
        up += "../";
        if (base.find('/', at) == std::string::npos) break;
    }
    return up + rest;
}

// Works character by character, so the '&' of an entity it has just written is not escaped again.
std::string htmlText(const std::string& text) {
    std::string html;
    for (char c : text) {
        if (c == '<') html += "&lt;";
        else if (c == '>') html += "&gt;";
        else if (c == '&') html += "&amp;";
        else if (c == '"') html += "&quot;";
        else html += c;
    }
    return html;
}

std::string jsonText(const std::string& text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') json += '\\', json += static_cast<char>(c);
        else if (c < 0x20 || c == '<') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else json += static_cast<char>(c);
    }
    return json + "\"";
}

// Changes the first match only; on false the text is as it was, which exportInto takes as a sign
// that the page is not the expected one.
bool replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// Decimal units: 45678 bytes read "45.7 kB" and 2500000 read "2.5 MB".
std::string megabytes(uint64_t bytes) {
    char text[32];
    if (bytes < 100000) std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// What a web server's gzip makes of the bytes (deflate at level 9 and
// gzip's 18 bytes of frame), a megabyte at a time; false on a signal.
bool gzippedSize(const std::string& bytes, uint64_t& size) {
    z_stream stream{};
    // 15 is the largest window and the added 16 asks zlib for a gzip frame. If zlib cannot start,
    // the plain size stands in, as the figure is only for the closing line and should not stop an
    // export.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        size = bytes.size();
        return true;
    }
    std::vector<Bytef> out(1 << 16);
    constexpr size_t kChunk = size_t{1} << 20;
    size = 0;
    size_t at = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (interruptSignal() != 0) {
            deflateEnd(&stream);
            return false;
        }
        const size_t take = std::min(kChunk, bytes.size() - at);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        stream.avail_in = static_cast<uInt>(take);
        at += take;
        // Z_FINISH goes with the last piece. Empty input has it at once, so the outer loop still
        // reaches Z_STREAM_END.
        const int flush = at == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            // Only the count is kept; the same buffer is overwritten on each turn.
            size += out.size() - stream.avail_out;
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    }
    deflateEnd(&stream);
    return true;
}

// Writes files below a temporary folder that must already exist, and keeps the totals for the
// closing line.
class Export {
public:
    Export(std::string temporary) : temporary_(std::move(temporary)) {}

    // `name` is relative and may have folders in it; "a/b/c.png" makes "a" and then "a/b". The
    // results of mkdir are not looked at, since the folders often exist already; if one is really
    // lacking, writing the file fails and gives the message.
    bool write(const std::string& name, const std::string& bytes, std::string& error) {
        const std::string path = temporary_ + "/" + name;
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            mkdir((temporary_ + "/" + name.substr(0, slash)).c_str(), 0755);
        uint64_t gzipped = 0;
        if (!gzippedSize(bytes, gzipped)) return false;  // the caller sees the signal
        if (!writeOutputFile(path, bytes.data(), bytes.size(), error)) return false;
        // Counted only once the file is written, so a failed write leaves the totals unchanged.
        ++files_;
        bytes_ += bytes.size();
        gzipped_ += gzipped;
        return true;
    }

    // Holds the whole file in memory, because write needs all its bytes to work out the gzipped
    // size.
    bool copy(const std::string& from, const std::string& name, std::string& error) {
        std::string bytes;
        return readWhole(from, bytes, error) && write(name, bytes, error);
    }

    int files() const { return files_; }
    uint64_t bytes() const { return bytes_; }
    uint64_t gzipped() const { return gzipped_; }

private:
    std::string temporary_;
    int files_ = 0;
    // The gzipped total is a sum over files compressed one by one, as a server would send them.
    uint64_t bytes_ = 0, gzipped_ = 0;
};

// Does the work from loading to the final rename and returns an exit code. On failure it may leave
// `temporary` half filled; removing it is the caller's part.
int exportInto(const WebExportSettings& settings, const std::string& temporary, std::string& failure) {
    const auto interrupted = [&failure]() {
        const int signal = interruptSignal();
        if (signal != 0) failure = interruptionText(signal);
        return signal;
    };
    // The show, its file list and the runtime are all checked before the first mkdir, so a failure
    // there has written nothing.
    ShowModel model;
    std::string text;
    if (!loadShowFile(settings.showPath, model, &failure, &text)) return kExitFailure;
    std::vector<ShowFileUse> uses;
    if (!listShowFiles(model, uses, &failure)) return kExitFailure;
    const std::string runtime = findRuntime();
    if (runtime.empty()) {
        failure = "no web runtime to export with (none under share/velta/web beside this program, none built in "
                  "the source tree's build/web/page): scripts/web-build makes it";
        return kExitFailure;
    }
    std::string index;
    if (!readWhole(runtime + "/index.html", index, failure)) return kExitFailure;

    // mkdir fails if the name is taken, so the export cannot mix with files already there.
    if (mkdir(temporary.c_str(), 0755) != 0) {
        failure = "cannot write '" + printableText(temporary) + "': " + std::strerror(errno);
        return kExitOutputNotWritten;
    }
    Export out(temporary);
    const std::string folder = folderPart(settings.showPath);
    const std::string showName = namePart(settings.showPath);
    std::vector<std::string> licences;
    // Where each file goes; the show's text and every included one point at
    // their files' new places (each relative to where that text now lies).
    std::vector<std::string> places(uses.size());
    // All places are settled before any text is rewritten, since a text may name a file that comes
    // later in the list. Fonts keep an empty place, as they go by their own path.
    for (size_t i = 0; i < uses.size(); ++i)
        if (!uses[i].font) places[i] = placeOf(uses[i].path, folder, i);
    const auto repointedFor = [&](std::string bytes, const std::string& from, const std::string& at) {
        for (size_t j = 0; j < uses.size(); ++j) {
            if (uses[j].font) continue;
            // sizeof counts the terminating zero, so it equals the length of "outside/" with its
            // slash: 8 characters.
            const bool outside = places[j].compare(0, sizeof kOutsideFolder, std::string(kOutsideFolder) + "/") == 0;
            // The show file stays at the top: only what moved is rewritten.
            if (at.empty() && !outside) continue;
            // `from` is the folder the text was read in, used to resolve its old paths; `at` is
            // the folder it will lie in, used to write the new ones.
            bytes = repointed(bytes, from, uses[j].path, relativePath(places[j], at));
        }
        return bytes;
    };
    text = repointedFor(text, folder, "");
    for (size_t i = 0; i < uses.size(); ++i) {
        if (int signal = interrupted()) return exitCodeForSignal(signal);
        const ShowFileUse& use = uses[i];
        if (use.font) {
            // Where the page fetches a font the show draws with: under
            // fonts/ at the path the generator opens.
            if (!out.copy(use.path, std::string(kFontFolder) + use.path, failure)) return kExitFailure;
            bool known = false;
            // Fonts often share a licence file; each is copied once.
            for (const std::string& licence : licences) known = known || licence == use.licence;
            if (!known) {
                licences.push_back(use.licence);
                const std::string package = namePart(folderPart(use.licence));
                if (!out.copy(use.licence, "licences/" + package + ".txt", failure)) return kExitFailure;
            }
            continue;
        }
        // A show text can name files too, so it is rewritten for its own new folder and not copied
        // as it is.
        if (use.showText) {
            std::string included;
            if (!readWhole(use.path, included, failure)) return kExitFailure;
            if (!out.write(places[i], repointedFor(included, folderPart(use.path), folderPart(places[i])), failure))
                return kExitFailure;
            continue;
        }
        if (!out.copy(use.path, places[i], failure)) {
            // Only a missing music file is passed over; one that exists but cannot be read still
            // ends the export.
            if (use.path == model.musicPath && !isFile(use.path)) continue;  // a silent show, as it plays
            return kExitFailure;
        }
    }
    if (!out.write(showName, text, failure)) return kExitFailure;
    for (const char* file : kRuntimeFiles) {
        if (int signal = interrupted()) return exitCodeForSignal(signal);
        if (!out.copy(runtime + "/" + file, file, failure)) return kExitFailure;
    }
    const std::string title = model.title.empty() ? showName : model.title;
    const std::string manifest = "<script>window.veltaExport={\"show\":" + jsonText(showName) +
                                 ",\"title\":" + jsonText(title) + "};</script>\n";
    // The mark put in with the title is what folderKind looks for when the same folder is exported
    // to again. The manifest goes before velta-page.js, as scripts run in page order and that one
    // would otherwise run before window.veltaExport is set.
    if (!replaceOnce(index, "<title>velta</title>", std::string(kExportMark) + "\n<title>" + htmlText(title) + "</title>") ||
        !replaceOnce(index, "<script src=\"velta-page.js\">", manifest + "<script src=\"velta-page.js\">")) {
        failure = printableText(runtime) + "/index.html: not the web runtime's page (no <title> or velta-page.js)";
        return kExitFailure;
    }
    if (!out.write("index.html", index, failure)) return kExitFailure;
    if (int signal = interrupted()) return exitCodeForSignal(signal);

    // In place as one step a signal cannot split: the old export (or empty
    // folder) aside, the new one in, the old one gone.
    InterruptsDeferred deferred;
    // Beside the target as well, since rename works only within one file system.
    const std::string aside = temporary + "-old";
    struct stat info{};
    const bool existed = stat(settings.folder.c_str(), &info) == 0;
    // A folder with files in it cannot be renamed over, so the old one has to move away first.
    if (existed && rename(settings.folder.c_str(), aside.c_str()) != 0) {
        failure = "cannot replace '" + printableText(settings.folder) + "': " + std::strerror(errno);
        return kExitOutputNotWritten;
    }
    if (rename(temporary.c_str(), settings.folder.c_str()) != 0) {
        failure = "cannot write '" + printableText(settings.folder) + "': " + std::strerror(errno);
        // Puts the old export back, so a failed swap does not cost the user the folder they had.
        if (existed) rename(aside.c_str(), settings.folder.c_str());
        return kExitOutputNotWritten;
    }
    // Only after the new folder is in place; until then the old one is the way back.
    if (existed) removeTree(aside);
    if (!settings.quiet) {
        std::string shown = printableText(settings.folder);
        if (shown.empty() || shown.back() != '/') shown += '/';
        std::fprintf(stderr, "velta: exported %s to %s: %d files, %s (%s gzipped), open %sindex.html through a web server\n",
                     printableText(showName).c_str(), shown.c_str(), out.files(), megabytes(out.bytes()).c_str(),
                     megabytes(out.gzipped()).c_str(), shown.c_str());
    }
    return kExitDone;
}

}  // namespace

// Refuses a target it must not replace, runs exportInto on a temporary folder and settles the exit
// code. Only a missing folder, an empty one or an earlier export gets through.
int runWebExport(const WebExportSettings& settings, std::string& failure) {
    catchInterrupts();
    // With a trailing slash namePart would give an empty name, and lstat would follow a link
    // instead of seeing it. "out/demo/" becomes "out/demo"; a lone "/" stays.
    std::string folder = settings.folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat info{};
    // lstat, so a symbolic link to a folder is refused too and not renamed away.
    if (lstat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            failure = std::string(1, '\'') + printableText(folder) + "' exists and is not a folder: refusing to replace it";
            return kExitFailure;
        }
        if (folderKind(folder) == "other") {
            failure = std::string(1, '\'') + printableText(folder) + "' holds files and is no earlier export: refusing to replace it "
                      "(name an empty or new folder)";
            return kExitFailure;
        }
    }
    const std::string parent = folderPart(folder);
    // In the target's own parent folder, so the last step is a rename and not a copy. Process 4321
    // exporting to "out/demo" uses "out/.velta-4321-demo".
    const std::string temporary = (parent.empty() ? "" : parent + "/") + ".velta-" + std::to_string(getpid()) +
                                  "-" + namePart(folder);
    WebExportSettings settled = settings;
    settled.folder = folder;
    int code = exportInto(settled, temporary, failure);
    // After success the folder has its final name and this finds nothing; after a failure it
    // clears what was written.
    removeTree(temporary);
    // Work stopped by a signal may come back as a plain failure with no message, so the code and
    // text are set here. A finished export keeps its success even if a signal came late.
    if (const int signal = interruptSignal(); signal != 0 && code != kExitDone) {
        code = exitCodeForSignal(signal);
        failure = interruptionText(signal);
    }
    return code;
}
