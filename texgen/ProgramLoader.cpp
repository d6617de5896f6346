#include "texgen/ProgramLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "texgen/Assembler.h"

namespace {

// Up to `limit` bytes of the file.
bool readBytes(const std::string& path, std::string& bytes, std::string* error, size_t limit) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t got;
    while (bytes.size() < limit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, std::min(got, limit - bytes.size()));
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed && error) *error = path + ": cannot read: " + std::strerror(readErrno);
    return !failed;
}

bool startsLikeText(const std::string& bytes) {
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    return bytes[first] == '#' || bytes.compare(first, 8, "program ") == 0;
}

}  // namespace

bool isProgramTextName(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".vtx") == 0;
}

bool loadProgramText(const std::string& path, ProgramFile& program, std::string* error) {
    std::string source;
    if (!readBytes(path, source, error, maxProgramTextBytes + 1)) return false;
    if (source.size() > maxProgramTextBytes) {
        if (error) *error = path + ": a program text longer than " + std::to_string(maxProgramTextBytes >> 20) +
                            " MiB is not read";
        return false;
    }
    AssemblyError fault;
    if (!assembleProgram(source, program, &fault)) {
        if (error) *error = formatAssemblyError(path, fault);
        return false;
    }
    // A short text can ask for 256 layers of 4096 x 4096: held to the limit a program file is.
    const uint64_t runBytes = programRunBytes(program.header);
    if (runBytes > defaultMemoryLimit) {
        if (error)
            *error = path + ": " +
                     overMemoryLimit(std::to_string(program.header.layerCount) + " layers of " +
                                         std::to_string(program.header.width) + " x " +
                                         std::to_string(program.header.height),
                                     runBytes, defaultMemoryLimit);
        return false;
    }
    return true;
}

bool loadProgram(const std::string& path, ProgramFile& program, std::string* error, uint64_t memoryLimit) {
    bool text = isProgramTextName(path);
    if (!text) {
        // The first bytes tell a text from a program file.
        std::string start;
        if (!readBytes(path, start, error, 4096)) return false;
        text = start.compare(0, 4, "VTPG") != 0 && startsLikeText(start);
    }
    if (text) return loadProgramText(path, program, error);
    std::string why;
    if (readProgramFile(path, program, &why, memoryLimit)) return true;
    if (error) *error = path + ": " + why;
    return false;
}
