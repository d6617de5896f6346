#include "texgen/ProgramFile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "file formats are read and written as native little-endian");

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        setError(error, std::string("cannot open: ") + std::strerror(errno));
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) setError(error, std::string("cannot read: ") + std::strerror(readErrno));
    return !failed;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string* error) {
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        setError(error, std::string("cannot create: ") + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, std::string("cannot write: ") + std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int32_t readInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void appendInt32(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

TextureProgram ProgramFile::program() const {
    TextureProgram p = header;
    p.code = code.empty() ? nullptr : code.data();
    p.codeSize = code.size();
    return p;
}

bool parseProgramFile(const uint8_t* bytes, size_t size, ProgramFile& file, std::string* error) {
    if (size < programFileHeaderSize) {
        setError(error, "not a program file: " + std::to_string(size) + " bytes, shorter than the 36-byte header");
        return false;
    }
    if (std::memcmp(bytes, "VTPG", 4) != 0) {
        setError(error, "not a program file: no VTPG magic");
        return false;
    }
    int32_t* fields[] = {&file.header.width,      &file.header.height,    &file.header.layerCount,
                         &file.header.redLayer,   &file.header.greenLayer, &file.header.blueLayer,
                         &file.header.alphaLayer, &file.header.opCount};
    for (int i = 0; i < 8; ++i) *fields[i] = readInt32(bytes + 4 + 4 * i);
    file.header.code = nullptr;
    file.header.codeSize = 0;
    file.code.assign(bytes + programFileHeaderSize, bytes + size);
    return true;
}

bool readProgramFile(const std::string& path, ProgramFile& file, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    return parseProgramFile(bytes.data(), bytes.size(), file, error);
}

std::vector<uint8_t> encodeProgramFile(const TextureProgram& p) {
    std::vector<uint8_t> out = {'V', 'T', 'P', 'G'};
    for (int32_t v : {p.width, p.height, p.layerCount, p.redLayer, p.greenLayer, p.blueLayer, p.alphaLayer, p.opCount})
        appendInt32(out, v);
    if (p.code) out.insert(out.end(), p.code, p.code + p.codeSize);
    return out;
}

bool writeProgramFile(const std::string& path, const TextureProgram& program, std::string* error) {
    const std::vector<uint8_t> bytes = encodeProgramFile(program);
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

uint64_t layerFileSize(int32_t layerCount, int32_t width, int32_t height) {
    return static_cast<uint64_t>(layerCount) * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
}

bool writeLayerFile(const std::string& path, const GenLayerPool& pool, int32_t layerCount, std::string* error) {
    std::vector<float> values;
    values.reserve(static_cast<size_t>(layerFileSize(layerCount, pool.width, pool.height) / 4));
    for (int32_t i = 0; i < layerCount && i < pool.count; ++i)
        values.insert(values.end(), pool.layers[i]->data, pool.layers[i]->data + pool.layers[i]->valueCount());
    return writeWholeFile(path, values.data(), values.size() * sizeof(float), error);
}

bool readLayerFile(const std::string& path, GenLayerPool& pool, int32_t layerCount, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    const uint64_t expected = layerFileSize(layerCount, pool.width, pool.height);
    if (bytes.size() != expected) {
        setError(error, "layer file has " + std::to_string(bytes.size()) + " bytes, expected " +
                            std::to_string(expected) + " (" + std::to_string(layerCount) + " layers of " +
                            std::to_string(pool.width) + "x" + std::to_string(pool.height) + " float32)");
        return false;
    }
    if (pool.count < layerCount) {
        setError(error, "the pool holds fewer layers than the file");
        return false;
    }
    size_t offset = 0;
    for (int32_t i = 0; i < layerCount; ++i) {
        const size_t size = static_cast<size_t>(pool.layers[i]->valueCount()) * sizeof(float);
        std::memcpy(pool.layers[i]->data, bytes.data() + offset, size);
        offset += size;
    }
    return true;
}
