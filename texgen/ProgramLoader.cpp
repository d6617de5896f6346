#include "texgen/ProgramLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "texgen/Assembler.h"

namespace {

// Bytes read to tell a text from a program file.
constexpr size_t kSniffBytes = 4096;

// Appends what the stream holds until `bytes` has `limit` bytes or the
// stream ends; false with the reason when it cannot be read.
bool readUpTo(std::FILE* file, std::string& bytes, size_t limit, const std::string& name, std::string* error) {
    char buffer[65536];
    while (bytes.size() < limit) {
        const size_t got = std::fread(buffer, 1, std::min(sizeof buffer, limit - bytes.size()), file);
        bytes.append(buffer, got);
        if (got == 0) break;
    }
    if (!std::ferror(file)) return true;
    if (error) *error = name + ": cannot read: " + std::strerror(errno);
    return false;
}

bool startsLikeText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xef\xbb\xbf") bytes.remove_prefix(3);
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    if (bytes[first] == '#') return true;
    const std::string_view word = bytes.substr(first, 8);
    return word.size() == 8 && word.substr(0, 7) == "program" &&
           (word[7] == ' ' || word[7] == '\t' || word[7] == '\r' || word[7] == '\n');
}

// The text held in `source`, assembled.
bool assembleText(const std::string& name, const std::string& source, ProgramFile& program, std::string* error,
                  uint64_t memoryLimit, ProgramUse use) {
    if (source.size() > maxProgramTextBytes) {
        if (error)
            *error = name + ": a program text longer than " + std::to_string(maxProgramTextBytes >> 20) +
                     " MiB is not read";
        return false;
    }
    AssemblyError fault;
    if (!assembleProgram(source, program, &fault)) {
        if (error) *error = formatAssemblyError(name, fault);
        return false;
    }
    // A short text can ask for 256 layers of 4096 x 4096: held to the limit a program file is.
    std::string why;
    if (!programWithinMemory(program.header, program.code.size(), memoryLimit, &why, use)) {
        if (error) *error = name + ": " + why;
        return false;
    }
    return true;
}

// Opens `path` ("-": standard input, left open); null with the reason.
std::FILE* openInput(const std::string& path, std::string* error) {
    if (path == "-") return stdin;
    std::string why;
    std::FILE* file = openForReading(path, &why);
    if (!file && error) *error = path + ": " + why;
    return file;
}

void closeInput(std::FILE* file) {
    if (file != stdin) std::fclose(file);
}

}  // namespace

std::string programInputName(const std::string& path) { return path == "-" ? "standard input" : path; }

bool isProgramTextName(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".vtx") == 0;
}

bool loadProgramText(const std::string& path, ProgramFile& program, std::string* error, uint64_t memoryLimit,
                     ProgramUse use) {
    const std::string name = programInputName(path);
    std::FILE* file = openInput(path, error);
    if (!file) return false;
    std::string source;
    const bool read = readUpTo(file, source, maxProgramTextBytes + 1, name, error);
    closeInput(file);
    return read && assembleText(name, source, program, error, memoryLimit, use);
}

bool loadProgram(const std::string& path, ProgramFile& program, std::string* error, uint64_t memoryLimit,
                 ProgramUse use) {
    const std::string name = programInputName(path);
    std::FILE* file = openInput(path, error);
    if (!file) return false;
    // The first bytes tell a text from a program file; the rest is read
    // from the same stream, which a pipe cannot give twice.
    std::string start;
    bool ok = readUpTo(file, start, kSniffBytes, name, error);
    if (ok && (isProgramTextName(path) || (start.compare(0, 4, "VTPG") != 0 && startsLikeText(start)))) {
        ok = readUpTo(file, start, maxProgramTextBytes + 1, name, error) &&
             assembleText(name, start, program, error, memoryLimit, use);
    } else if (ok) {
        std::string why;
        ok = readProgramStream(file, start, program, &why, memoryLimit, use);
        if (!ok && error) *error = name + ": " + why;
    }
    closeInput(file);
    return ok;
}
