#include "tools/pngio/PngFile.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/cli/OutputFile.h"

namespace {

// What the callbacks below leave for readPng: the file and the first fault.
struct ReadState {
    std::FILE* file = nullptr;
    uint64_t fileBytes = 0;  // the whole file's size
    char fault[200] = {};
};

// Deflate's best: 258 bytes from a match of two bits or so. No picture data
// holds more raw bytes per byte of the file.
constexpr uint64_t kMostInflation = 1032;

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state->fault[0] == '\0') std::snprintf(state->fault, sizeof state->fault, "%s", message);
    png_longjmp(png, 1);
}

// The most one chunk other than IDAT may hold. libpng only warns about a
// longer one and then allocates and clears its whole declared length: a
// 192-byte file claiming a gigabyte of sPLT kept it busy for seconds. Real
// writers split pictures into small chunks and keep metadata far below this.
constexpr png_alloc_size_t kChunkBytes = 8'000'000;

// Chunks this reader has no use for (text, palettes to suggest, placement,
// times, background): skipped unread instead of decoded and kept.
constexpr png_byte kUnusedChunks[] = "bKGD\0eXIf\0hIST\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0tEXt\0tIME\0zTXt";

bool endsWith(const char* text, const char* tail) {
    const size_t length = std::strlen(text), tailLength = std::strlen(tail);
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

// Warnings (an odd chunk, a colour profile that does not match) do not stop
// the read, and a library prints nothing. A chunk over the limit above does:
// libpng reports it as a warning only.
void onWarning(png_structp png, png_const_charp message) {
    if (endsWith(message, "chunk data is too large")) png_error(png, message);
}

// Tells a file that ends early from one the system cannot read.
void readBytes(png_structp png, png_bytep data, size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, state->file) == length) return;
    if (std::ferror(state->file)) {
        std::snprintf(state->fault, sizeof state->fault, "%s", std::strerror(errno));
    } else {
        std::snprintf(state->fault, sizeof state->fault, "the file ends early");
    }
    png_error(png, state->fault);
}

// Reads the header and asks libpng for 8-bit sRGB RGBA rows. Kept free of
// objects with destructors, since a libpng error longjmps back here.
// `sourceRowBytes` is a row's bytes as the file holds it.
bool readHeader(png_structp png, png_infop info, uint64_t& sourceRowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Output sRGB, alpha not premultiplied; a file without gAMA is sRGB.
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_read_info(png, info);
    sourceRowBytes = png_get_rowbytes(png, info);
    png_set_expand(png);     // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);   // 16-bit samples to 8, rounded
    if ((png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_infop info, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// The pixels of the file open in state.file, or false with state.fault set.
bool readOpenPng(ReadState& state, RgbaPicture& picture, uint64_t memoryLimit) {
    uint8_t signature[8];
    if (std::fread(signature, 1, sizeof signature, state.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        if (std::ferror(state.file)) {
            std::snprintf(state.fault, sizeof state.fault, "%s", std::strerror(errno));
        } else {
            std::snprintf(state.fault, sizeof state.fault, "not a PNG file");
        }
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(state.fault, sizeof state.fault, "out of memory");
        return false;
    }
    png_set_read_fn(png, &state, readBytes);
    png_set_sig_bytes(png, sizeof signature);
    png_set_chunk_malloc_max(png, kChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, sizeof kUnusedChunks / 5);
    uint64_t sourceRowBytes = 0;
    bool ok = readHeader(png, info, sourceRowBytes);
    if (ok) {
        const uint64_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        const uint64_t bytes = width * height * 4;
        // The compressed rows (a filter byte each) must fit in what is left
        // of the file: a tiny file that declares a huge picture is refused
        // before its pixels are allocated and the inflater runs dry.
        const long position = std::ftell(state.file);
        const uint64_t left = position >= 0 && static_cast<uint64_t>(position) <= state.fileBytes
                                  ? state.fileBytes - static_cast<uint64_t>(position)
                                  : state.fileBytes;
        if (bytes > memoryLimit) {
            std::snprintf(state.fault, sizeof state.fault, "%s",
                          overMemoryLimit("a " + std::to_string(width) + " x " + std::to_string(height) + " picture",
                                          bytes, memoryLimit)
                              .c_str());
            ok = false;
        } else if (height * (sourceRowBytes + 1) / kMostInflation > left) {
            std::snprintf(state.fault, sizeof state.fault,
                          "the file's %llu bytes cannot hold the %llu x %llu picture it declares",
                          static_cast<unsigned long long>(state.fileBytes), static_cast<unsigned long long>(width),
                          static_cast<unsigned long long>(height));
            ok = false;
        } else if (png_get_rowbytes(png, info) != width * 4) {
            std::snprintf(state.fault, sizeof state.fault, "libpng gave rows of an unexpected size");
            ok = false;
        } else {
            picture.width = static_cast<int32_t>(width);
            picture.height = static_cast<int32_t>(height);
            picture.rgba.assign(bytes, 0);
        }
    }
    if (ok) {
        std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = picture.rgba.data() + y * 4 * static_cast<size_t>(picture.width);
        ok = readRows(png, info, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

bool readPng(const std::string& path, RgbaPicture& picture, std::string* error, uint64_t memoryLimit) {
    ReadState state;
    state.file = std::fopen(path.c_str(), "rb");
    if (state.file == nullptr) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool ok = false;
    std::vector<uint8_t> held;  // a pipe's bytes, read first to know their number
    std::FILE* opened = state.file;
    if (fstat(fileno(state.file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::snprintf(state.fault, sizeof state.fault, "%s", std::strerror(EISDIR));
    } else if (S_ISREG(status.st_mode)) {
        state.fileBytes = static_cast<uint64_t>(status.st_size);
        ok = readOpenPng(state, picture, memoryLimit);
    } else {
        // Held whole, a PNG at least: an endless stream of anything else is
        // refused at its first bytes.
        uint8_t buffer[65536];
        size_t got = std::fread(buffer, 1, 8, opened);
        const bool png = got == 8 && png_sig_cmp(buffer, 0, 8) == 0;
        held.assign(buffer, buffer + got);
        while (png && held.size() <= memoryLimit && (got = std::fread(buffer, 1, sizeof buffer, opened)) > 0)
            held.insert(held.end(), buffer, buffer + got);
        if (std::ferror(opened)) {
            std::snprintf(state.fault, sizeof state.fault, "%s", std::strerror(errno));
        } else if (!png) {
            std::snprintf(state.fault, sizeof state.fault, "not a PNG file");
        } else if (held.size() > memoryLimit) {
            std::snprintf(state.fault, sizeof state.fault, "%s",
                          overMemoryLimit("the file", held.size(), memoryLimit).c_str());
        } else if ((state.file = fmemopen(held.data(), held.size(), "rb")) == nullptr) {
            std::snprintf(state.fault, sizeof state.fault, "%s", std::strerror(errno));
        } else {
            state.fileBytes = held.size();
            ok = readOpenPng(state, picture, memoryLimit);
            std::fclose(state.file);
        }
    }
    std::fclose(opened);
    if (!ok) {
        picture = RgbaPicture{};
        if (error) *error = state.fault[0] ? state.fault : "cannot read PNG";
    }
    return ok;
}

bool writePngStream(std::FILE* file, int32_t width, int32_t height, int channels, const uint8_t* rows,
                    std::string* error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        if (error) *error = "bad picture size or channel count";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    errno = 0;
    if (!png_image_write_to_stdio(&image, file, 0, rows, 0, nullptr)) {
        const int fault = errno;
        // The system's reason when the file refused the bytes, else libpng's.
        if (error)
            *error = std::ferror(file) ? std::strerror(fault ? fault : EIO)
                                       : image.message[0] ? image.message : "cannot write PNG";
        png_image_free(&image);
        return false;
    }
    return true;
}

bool writePng(const std::string& path, int32_t width, int32_t height, int channels, const uint8_t* rows,
              std::string* error) {
    std::string why;
    OutputFile file;
    if (!file.open(path, why)) {
        if (error) *error = why;
        return false;
    }
    if (!writePngStream(file.stream(), width, height, channels, rows, &why)) {
        if (error) *error = "cannot write '" + path + "': " + why;
        return false;
    }
    if (!file.commit(why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}
