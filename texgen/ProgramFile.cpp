/*
 * Turns program records and layer contents into files and back. A program is read header first,
 * then the memory its declared sizes call for is checked, and only then is the instruction stream
 * stored; the buffer, stream and path readers share that header parser and that check. Both
 * writers build the complete content in memory and pass it to one routine that renames a finished
 * file into place. Failures return false or null, with the reason in an optional string.
 */
#include "texgen/ProgramFile.h"

#include "image/MemoryLimit.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Integers and floats are copied byte for byte with no swapping, so on a big-endian machine the
// files would come out different and be misread.
static_assert(std::endian::native == std::endian::little, "file formats are read and written as native little-endian");

namespace {

// A null `error` drops the text; the return value is then the only sign of failure.
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

FILE* openForReading(const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        setError(error, std::string("cannot open: ") + std::strerror(errno));
        return nullptr;
    }
    struct stat status;
    // Asked of the open descriptor rather than the path, so the answer concerns the very file that
    // will be read. A failing fstat does not refuse the file.
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        setError(error, std::string("cannot read: ") + std::strerror(EISDIR));
        return nullptr;
    }
    return file;
}

namespace {

// Reads up to `size` bytes; the count read, or -1 (with the reason) when
// the system could not read.
int64_t readUpTo(FILE* file, void* into, size_t size, std::string* error) {
    const size_t got = std::fread(into, 1, size, file);
    // A short count alone means the end of the input and is returned as it is; only the stream's
    // error flag makes it -1.
    if (got < size && std::ferror(file)) {
        setError(error, std::string("cannot read: ") + std::strerror(errno));
        return -1;
    }
    return static_cast<int64_t>(got);
}

// Writes to `path` + ".part" and renames that over the target, so a failed write leaves an
// existing file alone. fclose counts as part of writing, since buffered bytes may reach the system
// only then. The reason is taken before the temporary is removed, as remove could change errno.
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

// memcpy because `p` may be unaligned for an int32.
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
    // An empty stream becomes null with size 0, the form encodeProgramFile tests for before
    // copying.
    p.code = code.empty() ? nullptr : code.data();
    p.codeSize = code.size();
    return p;
}

uint64_t programRunBytes(const TextureProgram& p) {
    // Bounds are checked before the casts, so a negative size cannot turn into a huge unsigned
    // one. The largest accepted result, 257 x 4096 x 4096 x 4, is about 16 GiB and needs the
    // 64-bit arithmetic.
    const bool sized = p.width >= 1 && p.width <= 4096 && p.height >= 1 && p.height <= 4096 && p.layerCount >= 1 &&
                       p.layerCount <= 256;
    if (!sized) return 0;
    const uint64_t values = static_cast<uint64_t>(p.width) * static_cast<uint64_t>(p.height);
    return (static_cast<uint64_t>(p.layerCount) + 1) * values * 4;
}

namespace {

// The header fields, or false with the reason.
bool parseHeader(const uint8_t* bytes, size_t size, ProgramFile& file, std::string* error) {
    if (size < programFileHeaderSize) {
        setError(error, "not a program file: " + std::to_string(size) + " bytes, shorter than the 36-byte header");
        return false;
    }
    if (std::memcmp(bytes, "VTPG", 4) != 0) {
        setError(error, "not a program file: no VTPG magic");
        return false;
    }
    // This order is the file's field order and must match the list in encodeProgramFile. Field i
    // sits at byte 4 + 4 * i, so opCount (i = 7) fills bytes 32..35 and ends the header.
    int32_t* fields[] = {&file.header.width,      &file.header.height,    &file.header.layerCount,
                         &file.header.redLayer,   &file.header.greenLayer, &file.header.blueLayer,
                         &file.header.alphaLayer, &file.header.opCount};
    for (int i = 0; i < 8; ++i) *fields[i] = readInt32(bytes + 4 + 4 * i);
    file.header.code = nullptr;
    file.header.codeSize = 0;
    // Needed when a ProgramFile is reused: readProgramStream appends to `code` and counts its size
    // against the limit.
    file.code.clear();
    return true;
}

}  // namespace

bool programWithinMemory(const TextureProgram& header, uint64_t codeBytes, uint64_t memoryLimit,
                         std::string* error, ProgramUse use) {
    const uint64_t runBytes = use == ProgramUse::Run ? programRunBytes(header) : 0;
    if (runBytes > memoryLimit) {
        setError(error, overMemoryLimit(std::to_string(header.layerCount) + " layers of " +
                                            std::to_string(header.width) + " x " + std::to_string(header.height),
                                        runBytes, memoryLimit));
        return false;
    }
    // runBytes is at most memoryLimit here, so the subtraction cannot wrap. With a limit of 100
    // and 60 for the run, 40 bytes of code pass and 41 are refused.
    if (codeBytes > memoryLimit - runBytes) {
        setError(error, overMemoryLimit("the program", runBytes + codeBytes, memoryLimit));
        return false;
    }
    return true;
}

bool parseProgramFile(const uint8_t* bytes, size_t size, ProgramFile& file, std::string* error,
                      uint64_t memoryLimit) {
    if (!parseHeader(bytes, size, file, error)) return false;
    // parseHeader has refused anything shorter than the header, so this difference cannot wrap.
    if (!programWithinMemory(file.header, size - programFileHeaderSize, memoryLimit, error)) return false;
    file.code.assign(bytes + programFileHeaderSize, bytes + size);
    return true;
}

bool readProgramStream(std::FILE* in, std::string_view start, ProgramFile& file, std::string* error,
                       uint64_t memoryLimit, ProgramUse use) {
    // The bytes already read come first, then the stream.
    auto readMore = [&](uint8_t* into, size_t size) -> int64_t {
        const size_t taken = std::min(size, start.size());
        if (taken > 0) std::memcpy(into, start.data(), taken);
        start.remove_prefix(taken);
        // When `start` covers the request, the stream is not touched.
        if (taken == size) return static_cast<int64_t>(taken);
        const int64_t got = readUpTo(in, into + taken, size - taken, error);
        return got < 0 ? -1 : static_cast<int64_t>(taken) + got;
    };
    // The header first: its sizes are checked before the rest is held, and
    // the rest is read only as far as the limit leaves room for.
    uint8_t header[programFileHeaderSize];
    const int64_t got = readMore(header, sizeof header);
    // A short header goes on to parseHeader, which reports its size; for -1 the reason is already
    // set.
    bool ok = got >= 0 && parseHeader(header, static_cast<size_t>(got), file, error) &&
              programWithinMemory(file.header, 0, memoryLimit, error, use);
    // What the limit leaves for instructions once the run is accounted for; a List read has the
    // whole limit.
    const uint64_t room = ok ? memoryLimit - (use == ProgramUse::Run ? programRunBytes(file.header) : 0) : 0;
    uint8_t buffer[65536];
    while (ok) {
        const int64_t chunk = readMore(buffer, sizeof buffer);
        if (chunk <= 0) {
            // 0 is the normal end of the stream, -1 a read failure.
            ok = chunk == 0;
            break;
        }
        // Each chunk is checked before it is appended, so the stored code never exceeds `room` and
        // the subtraction holds. With room for 100000 bytes, a first chunk of 65536 fits and a
        // second is refused against the 34464 left. The repeated check returns false and supplies
        // the reason.
        if (static_cast<uint64_t>(chunk) > room - file.code.size()) {
            ok = programWithinMemory(file.header, file.code.size() + static_cast<uint64_t>(chunk), memoryLimit, error,
                                     use);
            break;
        }
        file.code.insert(file.code.end(), buffer, buffer + chunk);
    }
    // A partly read stream is dropped, though header fields already parsed stay in `file`.
    if (!ok) file.code.clear();
    return ok;
}

bool readProgramFile(const std::string& path, ProgramFile& file, std::string* error, uint64_t memoryLimit) {
    FILE* in = openForReading(path, error);
    if (!in) return false;
    const bool ok = readProgramStream(in, {}, file, error, memoryLimit);
    std::fclose(in);
    return ok;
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
    // The read loop indexes pool.layers up to layerCount, so this must come first.
    if (pool.count < layerCount) {
        setError(error, "the pool holds fewer layers than the file");
        return false;
    }
    const uint64_t expected = layerFileSize(layerCount, pool.width, pool.height);
    // Returns false so that callers can report and fail in one expression.
    auto wrongSize = [&](const std::string& size) {
        setError(error, "layer file has " + size + " bytes, expected " + std::to_string(expected) + " (" +
                            std::to_string(layerCount) + " layers of " + std::to_string(pool.width) + "x" +
                            std::to_string(pool.height) + " float32)");
        return false;
    };
    FILE* in = openForReading(path, error);
    if (!in) return false;
    // Straight into the layers, never more than they hold: a size that does
    // not match is found by its regular file's size when there is one, else
    // by the read running short or past the end.
    struct stat status;
    // A mismatch found here leaves the layers untouched, unlike one found while reading.
    if (fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) != expected) {
        std::fclose(in);
        return wrongSize(std::to_string(status.st_size));
    }
    uint64_t total = 0;
    bool ok = true;
    for (int32_t i = 0; ok && i < layerCount; ++i) {
        const size_t size = static_cast<size_t>(pool.layers[i]->valueCount()) * sizeof(float);
        const int64_t got = readUpTo(in, pool.layers[i]->data, size, error);
        ok = got >= 0;
        // Summed over the layers so the message can give the input's real size: for two 16-byte
        // layers and 20 bytes of input, the second read gets 4 and 20 is reported.
        if (ok) total += static_cast<uint64_t>(got);
        if (ok && static_cast<size_t>(got) < size) ok = wrongSize(std::to_string(total));
    }
    uint8_t extra;
    if (ok) {
        // With the layers full, one more byte is tried: getting none proves that the input ends
        // where expected.
        const int64_t got = readUpTo(in, &extra, 1, error);
        if (got < 0) ok = false;
        else if (got > 0) ok = wrongSize("more than " + std::to_string(expected));
    }
    std::fclose(in);
    return ok;
}
