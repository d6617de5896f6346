#include "capture/CapturePng.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/cli/OutputFile.h"

namespace {

// What libpng reported, kept instead of printed: the caller makes the one
// line. errno is taken at once, before libpng's clean-up can change it.
struct PngFailure {
    char message[128];
    int error;
};

extern "C" void keepPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->error = errno;
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

extern "C" void ignorePngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing with a destructor may live here.
bool encode(std::FILE* file, int width, int height, png_bytep* rows, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, keepPngError, ignorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    // The "up" filter with zlib's fastest level: several times faster than
    // the adaptive default, and the show's flat areas still pack well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // The rows are BGRA: swap to RGB order and drop the fourth byte.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writeCapturePng(const std::string& path, int width, int height, const uint8_t* bgra, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "bad picture size";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(bgra + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
    OutputFile file;
    if (!file.open(path, error)) return false;
    PngFailure failure{{0}, 0};
    errno = 0;
    if (!encode(file.stream(), width, height, rows.data(), failure)) {
        // A failed write has its system reason; anything else libpng's words.
        const int reason = failure.error ? failure.error : errno;
        error = "cannot write '" + path + "': " +
                (reason || !failure.message[0] ? std::strerror(reason ? reason : EIO) : failure.message);
        return false;
    }
    return file.commit(error);
}
