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

// One BGRA row as RGB. Done here rather than by libpng's swap-and-strip
// transforms: the same bytes, some 5 % less time per frame.
void toRgb(const uint8_t* bgra, int width, uint8_t* rgb) {
    for (int x = 0; x < width; ++x, bgra += 4, rgb += 3) {
        rgb[0] = bgra[2];
        rgb[1] = bgra[1];
        rgb[2] = bgra[0];
    }
}

// libpng reports errors by longjmp: nothing with a destructor may live here.
// `rgb` holds one row.
bool encode(std::FILE* file, int width, int height, const uint8_t* bgra, uint8_t* rgb, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, keepPngError, ignorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    // The "up" filter with zlib's fastest level and default strategy: about 5
    // times faster than libpng's defaults for 28 % larger files (show frames,
    // bench/capture_png_bench.cpp); RLE saves another 7 % of the time for 25 %
    // larger files, and no other filter or strategy does better.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        toRgb(bgra + static_cast<size_t>(y) * stride, width, rgb);
        png_write_row(png, rgb);
    }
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
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    OutputFile file;
    if (!file.open(path, error)) return false;
    PngFailure failure{{0}, 0};
    errno = 0;
    if (!encode(file.stream(), width, height, bgra, rgb.data(), failure)) {
        // A failed write has its system reason; anything else libpng's words.
        const int reason = failure.error ? failure.error : errno;
        error = "cannot write '" + path + "': " +
                (reason || !failure.message[0] ? std::strerror(reason ? reason : EIO) : failure.message);
        return false;
    }
    return file.commit(error);
}
